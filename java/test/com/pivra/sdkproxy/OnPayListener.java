package com.pivra.sdkproxy;

/** Outcome of one payment or payment check: exactly one call per request. */
public interface OnPayListener {
    void onPaySuccess();

    void onPayFailure(int code, String msg);

    void onPayCanceled();
}
