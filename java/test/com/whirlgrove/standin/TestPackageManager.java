package com.whirlgrove.standin;

import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The package manager of the test activity: it knows which apps are "installed" and, like
 * Android's, answers a launch intent for those and null for any other package.
 */
public final class TestPackageManager {
    private static final Set<String> installed = ConcurrentHashMap.newKeySet();

    /** A launch intent stand-in: names the package it would start. */
    public static final class LaunchIntent {
        public final String packageName;

        LaunchIntent(String packageName) { this.packageName = packageName; }
    }

    /** Marks {@code packageName} as installed until the next reset. */
    public static void install(String packageName) { installed.add(packageName); }

    static void clear() { installed.clear(); }

    public Object getLaunchIntentForPackage(String packageName) {
        Script.record("pm.getLaunchIntentForPackage", packageName);
        return packageName != null && installed.contains(packageName) ? new LaunchIntent(packageName) : null;
    }
}
