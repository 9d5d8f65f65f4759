package com.whirlgrove.standin;

/** The activity of the embedded test JVM: it records the game's own activity methods. */
public final class TestActivity {
    public void HideSplash() { Script.record("activity.HideSplash"); }

    public void OpenTerms() { Script.record("activity.OpenTerms"); }

    public void OpenPrivacy() { Script.record("activity.OpenPrivacy"); }

    public void OpenHelp() { Script.record("activity.OpenHelp"); }
}
