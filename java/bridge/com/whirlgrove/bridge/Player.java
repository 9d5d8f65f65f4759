package com.whirlgrove.bridge;

import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The engine's Java player class: it holds the current activity for native code and owns the
 * UI thread. On a desktop JVM the "activity" is whatever object the host installs, and the UI
 * thread is a single thread of this class.
 */
public final class Player {
    /** The current activity; read by native code through the bridge. */
    public static volatile Object currentActivity;

    private static volatile Runnable quitHandler;
    private static final ExecutorService UI_THREAD = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "whirlgrove-ui");
        t.setDaemon(true);
        return t;
    });

    private Player() {}

    /** Installs the current activity. */
    public static void setCurrentActivity(Object activity) {
        currentActivity = activity;
    }

    /** Runs {@code action} on the UI thread, after everything handed over before it. */
    public static void runOnUiThread(Runnable action) {
        UI_THREAD.execute(action);
    }

    /**
     * What quitting does. A host that embeds the JVM (tests, tools) installs one; with none,
     * quitting ends the process.
     */
    public static void setQuitHandler(Runnable handler) {
        quitHandler = handler;
    }

    /** Quits the application at once. */
    public static void quit() {
        Runnable handler = quitHandler;
        if (handler != null) {
            handler.run();
        } else {
            System.exit(0);
        }
    }
}
