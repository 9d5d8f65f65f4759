package com.pivra.sdkproxy;

/** Outcome of the library's initialisation. */
public interface OnInitListener {
    void onInitSuccess();

    void onInitFailure(int code, String msg);
}
