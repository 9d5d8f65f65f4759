package com.pivra.sdkproxy;

/** Answer of the exit dialog. */
public interface OnExitListener {
    void onExitConfirm();

    void onExitCancel();
}
