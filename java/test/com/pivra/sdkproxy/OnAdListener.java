package com.pivra.sdkproxy;

/** The course of one ad. The last three are called for rewarded videos only. */
public interface OnAdListener {
    void onAdLoaded();

    void onAdFailed(String reason);

    void onAdOpened();

    void onAdOpening();

    void onAdClosed();

    void onAdLeftApplication();

    void onAdStarted();

    void onAdRewarded(String type, float amount);

    void onAdCompleted();
}
