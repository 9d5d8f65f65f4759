package android.widget;

import android.content.Context;
import com.whirlgrove.standin.Script;

/**
 * Stand-in of Android's system toast: it records what is made and shown, and on which thread,
 * so that tests can see that toasts are built and shown on the UI thread.
 */
public final class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private final String text;

    private Toast(String text) {
        this.text = text;
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Script.record("Toast.makeText", context, text.toString(), duration, Thread.currentThread().getName());
        return new Toast(text.toString());
    }

    public void show() {
        Script.record("Toast.show", text, Thread.currentThread().getName());
    }
}
