package com.whirlgrove.standin;

import com.pivra.sdkproxy.PayPoint;
import com.whirlgrove.bridge.Player;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Test control of the stand-in publisher library: what each call answers or throws, the log of
 * calls made, and listener calls made later from threads of the stand-in's own, as the real
 * library does. Tests reach it through the native bridge.
 */
public final class Script {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();
    private static final Map<String, Object> listeners = new HashMap<>();
    private static final AtomicInteger quits = new AtomicInteger();

    private Script() {}

    /** Forgets every answer, failure, call and listener, and installs a fresh activity. */
    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        failures.clear();
        listeners.clear();
        quits.set(0);
        Player.setCurrentActivity(new TestActivity());
        Player.setQuitHandler(quits::incrementAndGet);
    }

    /** The next calls of {@code method} answer {@code value} (null included). */
    public static synchronized void setAnswer(String method, Object value) {
        answers.put(method, value);
    }

    /** The next calls of {@code method} throw an IllegalStateException with {@code message}. */
    public static synchronized void setFailure(String method, String message) {
        failures.put(method, message);
    }

    /** Every call so far, one a line, oldest first, e.g. {@code pay(A,"12","c","n",600,OnPayListener)}. */
    public static synchronized String calls() {
        return String.join("\n", calls);
    }

    public static synchronized void clearCalls() {
        calls.clear();
    }

    /** How often the application was asked to quit since the last reset. */
    public static int quitCount() {
        return quits.get();
    }

    /** A pay point object as the library gives it. */
    public static PayPoint payPoint(int id, String code, String name, int price, float localizedPrice,
            String localizedPriceString, String isoCurrencyCode, String desc, String localizedName,
            String localizedDesc) {
        return new PayPoint(id, code, name, price, localizedPrice, localizedPriceString, isoCurrencyCode, desc,
                localizedName, localizedDesc);
    }

    /** An array of {@code n} pay points, all null until {@link #put} fills them. */
    public static PayPoint[] payPoints(int n) {
        return new PayPoint[n];
    }

    public static void put(Object array, int index, Object value) {
        ((Object[]) array)[index] = value;
    }

    /** An exchange-code result whose toString is {@code json}. */
    public static ExcodeResult excodeResult(String json) {
        return new ExcodeResult(json);
    }

    /** Keeps a listener of a kind for later calls (the stand-in's own calls use this too). */
    public static synchronized void keep(String kind, Object listener) {
        listeners.put(kind, listener);
    }

    /** Calls {@code method} on the listener kept as {@code kind}, from a new thread, and waits. */
    public static void fire(String kind, String method) throws Throwable {
        fireWith(kind, method);
    }

    public static void fire(String kind, String method, String text) throws Throwable {
        fireWith(kind, method, text);
    }

    public static void fire(String kind, String method, Object object) throws Throwable {
        fireWith(kind, method, object);
    }

    public static void fire(String kind, String method, int code, String text) throws Throwable {
        fireWith(kind, method, code, text);
    }

    public static void fire(String kind, String method, String text, float amount) throws Throwable {
        fireWith(kind, method, text, amount);
    }

    /**
     * {@code threads} threads of the stand-in start together and each makes {@code rounds} rounds
     * of listener calls: on the "pay" listener onPaySuccess, onPayFailure(3, "stress") and
     * onPayCanceled; on the "rewardVideo" listener onAdLoaded and onAdRewarded("coin", 1).
     * Returns when all are done; a failure on any thread is thrown here.
     */
    public static void stress(int threads, int rounds) throws Throwable {
        Object pay = kept("pay");
        Object ad = kept("rewardVideo");
        Method paySuccess = method(pay, "onPaySuccess", 0);
        Method payFailure = method(pay, "onPayFailure", 2);
        Method payCanceled = method(pay, "onPayCanceled", 0);
        Method adLoaded = method(ad, "onAdLoaded", 0);
        Method adRewarded = method(ad, "onAdRewarded", 2);
        CountDownLatch start = new CountDownLatch(1);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            Thread w = new Thread(() -> {
                try {
                    start.await();
                    for (int r = 0; r < rounds; r++) {
                        paySuccess.invoke(pay);
                        payFailure.invoke(pay, 3, "stress");
                        payCanceled.invoke(pay);
                        adLoaded.invoke(ad);
                        adRewarded.invoke(ad, "coin", 1.0f);
                    }
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "standin-stress-" + t);
            workers.add(w);
            w.start();
        }
        start.countDown();
        for (Thread w : workers) {
            w.join();
        }
        if (failure.get() != null) {
            throw failure.get();
        }
    }

    /** Returns once everything handed to the UI thread so far has run. */
    public static void waitForUiThread() throws InterruptedException {
        CountDownLatch done = new CountDownLatch(1);
        Player.runOnUiThread(done::countDown);
        done.await();
    }

    /**
     * {@code threads} threads of the stand-in start together and each makes {@code rounds} rounds
     * of outcome calls on the kept listeners: "pay" onPaySuccess, onPayFailure(3, "stress") and
     * onPayCanceled; "excode" onSuccess({"award":1}), onFailure("stress") and onCanceled;
     * "exit" onExitConfirm and onExitCancel; "rewardVideo" onAdRewarded("coin", 1) and
     * onAdClosed. Returns when all are done; a failure on any thread is thrown here.
     */
    public static void stressOutcomes(int threads, int rounds) throws Throwable {
        Object pay = kept("pay");
        Object excode = kept("excode");
        Object exit = kept("exit");
        Object ad = kept("rewardVideo");
        Method paySuccess = method(pay, "onPaySuccess", 0);
        Method payFailure = method(pay, "onPayFailure", 2);
        Method payCanceled = method(pay, "onPayCanceled", 0);
        Method excodeSuccess = method(excode, "onSuccess", 1);
        Method excodeFailure = method(excode, "onFailure", 1);
        Method excodeCanceled = method(excode, "onCanceled", 0);
        Method exitConfirm = method(exit, "onExitConfirm", 0);
        Method exitCancel = method(exit, "onExitCancel", 0);
        Method adRewarded = method(ad, "onAdRewarded", 2);
        Method adClosed = method(ad, "onAdClosed", 0);
        ExcodeResult award = new ExcodeResult("{\"award\":1}");
        CountDownLatch start = new CountDownLatch(1);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            Thread w = new Thread(() -> {
                try {
                    start.await();
                    for (int r = 0; r < rounds; r++) {
                        paySuccess.invoke(pay);
                        payFailure.invoke(pay, 3, "stress");
                        payCanceled.invoke(pay);
                        excodeSuccess.invoke(excode, award);
                        excodeFailure.invoke(excode, "stress");
                        excodeCanceled.invoke(excode);
                        exitConfirm.invoke(exit);
                        exitCancel.invoke(exit);
                        adRewarded.invoke(ad, "coin", 1.0f);
                        adClosed.invoke(ad);
                    }
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "standin-outcomes-" + t);
            workers.add(w);
            w.start();
        }
        start.countDown();
        for (Thread w : workers) {
            w.join();
        }
        if (failure.get() != null) {
            throw failure.get();
        }
    }

    /** Records a call; throws when a failure is scripted for it. Returns the method name. */
    public static String record(String method, Object... args) {
        String message;
        synchronized (Script.class) {
            StringBuilder b = new StringBuilder(method).append('(');
            for (int i = 0; i < args.length; i++) {
                if (i > 0) b.append(',');
                b.append(describe(args[i]));
            }
            calls.add(b.append(')').toString());
            message = failures.get(method);
        }
        if (message != null) {
            throw new IllegalStateException(message);
        }
        return method;
    }

    /** The scripted answer of {@code method}, or {@code fallback} when none is set. */
    public static synchronized Object answer(String method, Object fallback) {
        return answers.containsKey(method) ? answers.get(method) : fallback;
    }

    private static String describe(Object a) {
        if (a == null) return "null";
        if (a == Player.currentActivity) return "A";
        if (a instanceof String) return "\"" + a + "\"";
        if (a instanceof Number || a instanceof Boolean || a instanceof Enum) return a.toString();
        if (Proxy.isProxyClass(a.getClass())) return a.getClass().getInterfaces()[0].getSimpleName();
        return a.getClass().getSimpleName();
    }

    private static synchronized Object kept(String kind) {
        Object l = listeners.get(kind);
        if (l == null) {
            throw new IllegalStateException("no listener kept as " + kind);
        }
        return l;
    }

    private static Method method(Object target, String name, int arity) {
        for (Class<?> i : target.getClass().getInterfaces()) {
            for (Method m : i.getMethods()) {
                if (m.getName().equals(name) && m.getParameterCount() == arity) return m;
            }
        }
        throw new IllegalStateException("listener has no method " + name);
    }

    private static void fireWith(String kind, String name, Object... args) throws Throwable {
        Object target = kept(kind);
        Method m = method(target, name, args.length);
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread t = new Thread(() -> {
            try {
                m.invoke(target, args);
            } catch (java.lang.reflect.InvocationTargetException e) {
                failure.set(e.getCause());
            } catch (Throwable e) {
                failure.set(e);
            }
        }, "standin-listener");
        t.start();
        t.join();
        if (failure.get() != null) {
            throw failure.get();
        }
    }
}
