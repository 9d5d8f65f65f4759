package com.pivra.sdkproxy;

import com.whirlgrove.standin.Script;

/**
 * Stand-in of the publisher library's entry class, with the surface the game relies on. Every
 * call is recorded in {@link Script}; answers, failures and later listener calls are scripted
 * there. Listeners are kept by kind so that a test can call them from threads of its own.
 */
public class SdkProxy {
    public SdkProxy() {}

    public static void init(Object activity) { Script.record("init", activity); }

    public static void onMoreGame(Object activity) { Script.record("onMoreGame", activity); }

    public static void openTerms(Object activity) { Script.record("openTerms", activity); }

    public static void openPrivacy(Object activity) { Script.record("openPrivacy", activity); }

    public static void hideFloatAd(Object activity) { Script.record("hideFloatAd", activity); }

    public static void startFromGameCenter(Object activity) { Script.record("startFromGameCenter", activity); }

    public static void showBannerAd(Object activity) { Script.record("showBannerAd", activity); }

    public static void hideBannerAd(Object activity) { Script.record("hideBannerAd", activity); }

    public static void destroyBannerAd(Object activity) { Script.record("destroyBannerAd", activity); }

    public static void showFullScreenAd(Object activity) { Script.record("showFullScreenAd", activity); }

    public static void destroyFullScreenAd(Object activity) { Script.record("destroyFullScreenAd", activity); }

    public static void showInterstitialAd(Object activity) { Script.record("showInterstitialAd", activity); }

    public static void destroyInterstitialAd(Object activity) { Script.record("destroyInterstitialAd", activity); }

    public static void showRewardVideoAd(Object activity) { Script.record("showRewardVideoAd", activity); }

    public static void destroyRewardVideoAd(Object activity) { Script.record("destroyRewardVideoAd", activity); }

    public static boolean isBannerAdLoaded(Object activity) {
        return (Boolean) Script.answer(Script.record("isBannerAdLoaded", activity), false);
    }

    public static boolean isFullScreenAdLoaded(Object activity) {
        return (Boolean) Script.answer(Script.record("isFullScreenAdLoaded", activity), false);
    }

    public static boolean isInterstitialAdLoaded(Object activity) {
        return (Boolean) Script.answer(Script.record("isInterstitialAdLoaded", activity), false);
    }

    public static boolean isRewardVideoAdLoaded(Object activity) {
        return (Boolean) Script.answer(Script.record("isRewardVideoAdLoaded", activity), false);
    }

    public static String getConfig() { return (String) Script.answer(Script.record("getConfig"), "{}"); }

    public static String getChannel() { return (String) Script.answer(Script.record("getChannel"), "standin"); }

    public static String getAppName() { return (String) Script.answer(Script.record("getAppName"), "Whirlgrove"); }

    public static String getPackageName() {
        return (String) Script.answer(Script.record("getPackageName"), "com.whirlgrove.game");
    }

    public static String getAppVersionName() {
        return (String) Script.answer(Script.record("getAppVersionName"), "1.0");
    }

    public static String getAppVersionCode() {
        return (String) Script.answer(Script.record("getAppVersionCode"), "1");
    }

    public static boolean isStartFromGameCenter() {
        return (Boolean) Script.answer(Script.record("isStartFromGameCenter"), false);
    }

    public static String getAppInfo(String scope, String key) {
        return (String) Script.answer(Script.record("getAppInfo", scope, key), null);
    }

    public static void logEvent(String name, String data) { Script.record("logEvent", name, data); }

    public static void showToast(Object activity, String msg, int duration) {
        Script.record("showToast", activity, msg, duration);
    }

    public static void showFloatAd(Object activity, int position) { Script.record("showFloatAd", activity, position); }

    public static void pay(Object activity, String payId, String payCode, String payName, int price,
            OnPayListener listener) {
        Script.record("pay", activity, payId, payCode, payName, price, listener);
        Script.keep("pay", listener);
    }

    public static void check_pay(Object activity, String payId, String payCode, OnPayListener listener) {
        Script.record("check_pay", activity, payId, payCode, listener);
        Script.keep("pay", listener);
    }

    public static void onExit(Object activity, OnExitListener listener) {
        Script.record("onExit", activity, listener);
        Script.keep("exit", listener);
    }

    public static void excode(Object activity, OnExcodeListener listener) {
        Script.record("excode", activity, listener);
        Script.keep("excode", listener);
    }

    public static void excode(Object activity, String code, OnExcodeListener listener) {
        Script.record("excode", activity, code, listener);
        Script.keep("excode", listener);
    }

    public static PayPoint getPayPoint(String payId) {
        return (PayPoint) Script.answer(Script.record("getPayPoint", payId), null);
    }

    public static PayPoint[] getPayPoints() {
        return (PayPoint[]) Script.answer(Script.record("getPayPoints"), new PayPoint[0]);
    }

    public static void loadBannerAd(Object activity, AdPosition position, OnAdListener listener) {
        Script.record("loadBannerAd", activity, position, listener);
        Script.keep("banner", listener);
    }

    public static void showBannerAd(Object activity, AdPosition position) {
        Script.record("showBannerAd", activity, position);
    }

    public static void loadFullScreenAd(Object activity, OnAdListener listener) {
        Script.record("loadFullScreenAd", activity, listener);
        Script.keep("fullScreen", listener);
    }

    public static void loadInterstitialAd(Object activity, OnAdListener listener) {
        Script.record("loadInterstitialAd", activity, listener);
        Script.keep("interstitial", listener);
    }

    public static void loadRewardVideoAd(Object activity, OnAdListener listener) {
        Script.record("loadRewardVideoAd", activity, listener);
        Script.keep("rewardVideo", listener);
    }
}
