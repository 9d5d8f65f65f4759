package com.pivra.sdkproxy;

/** Outcome of one exchange-code request. */
public interface OnExcodeListener {
    /** {@code json}'s toString is the result as JSON text. */
    void onSuccess(Object json);

    void onFailure(String msg);

    void onCanceled();
}
