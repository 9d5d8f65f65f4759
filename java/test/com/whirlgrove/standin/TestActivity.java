package com.whirlgrove.standin;

import android.content.Context;
import com.whirlgrove.bridge.Player;

/**
 * The activity of the embedded test JVM: it records the game's own activity methods, gives an
 * application context and runs work on the player's UI thread, as an Android activity does.
 */
public final class TestActivity {
    private static final class AppContext extends Context {}

    private final Context context = new AppContext();

    public void HideSplash() { Script.record("activity.HideSplash"); }

    public void OpenTerms() { Script.record("activity.OpenTerms"); }

    public void OpenPrivacy() { Script.record("activity.OpenPrivacy"); }

    public void OpenHelp() { Script.record("activity.OpenHelp"); }

    public Context getApplicationContext() { return context; }

    public void runOnUiThread(Runnable action) { Player.runOnUiThread(action); }
}
