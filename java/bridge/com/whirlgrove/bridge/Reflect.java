package com.whirlgrove.bridge;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;

/**
 * Calls Java methods by name for the native side of the bridge. The native side knows a method
 * only by its name and the kinds of the arguments it passes, so this class picks the public
 * method (or constructor) whose parameters accept those arguments, preferring exact matches.
 *
 * Argument kinds are one character per argument: 'I' int, 'F' float, 'Z' boolean, 'S' String
 * (possibly null), 'O' any other object (possibly null). Primitive arguments arrive boxed.
 * Results come back boxed (Integer, Float, Boolean, String, any object) or null for void.
 * A Java exception thrown by the called method reaches the caller unchanged.
 */
public final class Reflect {
    private Reflect() {}

    /** Calls the static method {@code name} of {@code cls}. */
    public static Object callStatic(Class<?> cls, String name, String kinds, Object[] args) throws Throwable {
        Method m = (Method) pick(cls.getMethods(), cls, name, kinds, args, true);
        return invoke(m, null, args);
    }

    /** Calls the instance method {@code name} of {@code target}. */
    public static Object call(Object target, String name, String kinds, Object[] args) throws Throwable {
        if (target == null) {
            throw new NullPointerException("instance call of " + name + " on null");
        }
        Class<?> cls = target.getClass();
        Method m = (Method) pick(cls.getMethods(), cls, name, kinds, args, false);
        return invoke(m, target, args);
    }

    /** Creates an object of {@code cls} with the public constructor that accepts the arguments. */
    public static Object newObject(Class<?> cls, String kinds, Object[] args) throws Throwable {
        Constructor<?> c = (Constructor<?>) pick(cls.getConstructors(), cls, "<init>", kinds, args, false);
        try {
            return c.newInstance(args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    /** The value of the public static field {@code name} of {@code cls}, boxed. */
    public static Object getStatic(Class<?> cls, String name) throws Throwable {
        return cls.getField(name).get(null);
    }

    /** A class by its binary name, through the loader that loaded the bridge. */
    public static Class<?> findClass(String name) throws Throwable {
        return Class.forName(name, true, Reflect.class.getClassLoader());
    }

    /**
     * A proxy implementing {@code iface} whose calls go to the native handler {@code handle}.
     * The handler is released when the proxy is collected.
     */
    public static Object newProxy(Class<?> iface, long handle) {
        if (!iface.isInterface()) {
            throw new IllegalArgumentException(iface.getName() + " is not an interface");
        }
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface},
                new NativeInvocationHandler(iface.getName(), handle));
    }

    /** The elements of an object array (so that the native side need not know array types). */
    public static Object[] elements(Object array) {
        if (array == null) {
            return null;
        }
        if (!array.getClass().isArray() || array.getClass().getComponentType().isPrimitive()) {
            throw new IllegalArgumentException("not an object array: " + array.getClass().getName());
        }
        return (Object[]) array;
    }

    private static Object invoke(Method m, Object target, Object[] args) throws Throwable {
        try {
            return m.invoke(target, args);
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    private static Executable pick(Executable[] candidates, Class<?> cls, String name, String kinds,
            Object[] args, boolean wantStatic) throws NoSuchMethodException {
        Executable best = null;
        int bestScore = Integer.MAX_VALUE;
        for (Executable e : candidates) {
            boolean isConstructor = e instanceof Constructor;
            if (!isConstructor && !e.getName().equals(name)) continue;
            if (!isConstructor && Modifier.isStatic(e.getModifiers()) != wantStatic) continue;
            Class<?>[] params = e.getParameterTypes();
            if (params.length != kinds.length()) continue;
            int score = 0;
            for (int i = 0; i < params.length && score >= 0; i++) {
                int s = cost(params[i], kinds.charAt(i), args[i]);
                score = s < 0 ? -1 : score + s;
            }
            if (score >= 0 && score < bestScore) {
                best = e;
                bestScore = score;
            }
        }
        if (best == null) {
            throw new NoSuchMethodException((wantStatic ? "no static method " : "no method ") + name + "("
                    + describe(kinds) + ") in " + cls.getName());
        }
        // A public method declared by a class that is not public (a lambda, a proxy) is still
        // callable through its public interface; unlock it rather than refuse.
        if (!Modifier.isPublic(best.getDeclaringClass().getModifiers())) {
            try {
                best.setAccessible(true);
            } catch (RuntimeException ignored) {
                // Left as it is: the call then reports the access error itself.
            }
        }
        return best;
    }

    /** How well a parameter type accepts an argument: 0 exact, higher looser, -1 not at all. */
    private static int cost(Class<?> p, char kind, Object arg) {
        switch (kind) {
            case 'I':
                if (p == int.class || p == Integer.class) return 0;
                if (p == long.class || p == float.class || p == double.class) return 1;
                return p == Number.class || p == Object.class ? 2 : -1;
            case 'F':
                if (p == float.class || p == Float.class) return 0;
                if (p == double.class) return 1;
                return p == Number.class || p == Object.class ? 2 : -1;
            case 'Z':
                if (p == boolean.class || p == Boolean.class) return 0;
                return p == Object.class ? 2 : -1;
            case 'S':
                if (p == String.class) return 0;
                return p == CharSequence.class || p == Object.class ? 2 : -1;
            case 'O':
                if (p.isPrimitive()) return -1;
                if (arg == null) return p == Object.class ? 2 : 1;
                if (p == arg.getClass()) return 0;
                return p.isInstance(arg) ? (p == Object.class ? 2 : 1) : -1;
            default:
                return -1;
        }
    }

    private static String describe(String kinds) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < kinds.length(); i++) {
            if (i > 0) b.append(", ");
            switch (kinds.charAt(i)) {
                case 'I': b.append("int"); break;
                case 'F': b.append("float"); break;
                case 'Z': b.append("boolean"); break;
                case 'S': b.append("String"); break;
                default: b.append("Object"); break;
            }
        }
        return b.toString();
    }
}
