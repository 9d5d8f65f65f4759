package com.whirlgrove.standin;

/**
 * The activity of the embedded test JVM: it records the game's own activity methods and offers
 * a package manager.
 */
public final class TestActivity {
    private final TestPackageManager packageManager = new TestPackageManager();

    public TestPackageManager getPackageManager() {
        Script.record("activity.getPackageManager");
        return packageManager;
    }

    public void HideSplash() { Script.record("activity.HideSplash"); }

    public void OpenTerms() { Script.record("activity.OpenTerms"); }

    public void OpenPrivacy() { Script.record("activity.OpenPrivacy"); }

    public void OpenHelp() { Script.record("activity.OpenHelp"); }
}
