package com.whirlgrove.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * The handler behind every interface proxy the native side creates. Calls of the interface's
 * methods go to the native handler by method name, on the calling thread, with the argument
 * kinds taken from the method's parameter types (see {@link Reflect}). The methods of Object
 * are answered here. When the proxy is collected, the native handler is released.
 */
final class NativeInvocationHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final String interfaceName;
    private final long handle;

    NativeInvocationHandler(String interfaceName, long handle) {
        this.interfaceName = interfaceName;
        this.handle = handle;
        CLEANER.register(this, new Release(handle));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "equals": return proxy == args[0];
                case "hashCode": return System.identityHashCode(proxy);
                default: return "NativeProxy[" + interfaceName + "]";
            }
        }
        Class<?>[] params = method.getParameterTypes();
        StringBuilder kinds = new StringBuilder(params.length);
        for (Class<?> p : params) {
            kinds.append(kindOf(p));
        }
        Object result = dispatch(handle, method.getName(), kinds.toString(), args == null ? new Object[0] : args);
        Class<?> r = method.getReturnType();
        if (r.isPrimitive() && r != void.class && result == null) {
            throw new IllegalStateException("native proxy of " + interfaceName + " gave no result for "
                    + method.getName());
        }
        return result;
    }

    static char kindOf(Class<?> p) {
        if (p == int.class || p == Integer.class) return 'I';
        if (p == float.class || p == Float.class) return 'F';
        if (p == boolean.class || p == Boolean.class) return 'Z';
        if (p == String.class) return 'S';
        return 'O';
    }

    private static native Object dispatch(long handle, String method, String kinds, Object[] args);

    private static native void release(long handle);

    private static final class Release implements Runnable {
        private final long handle;

        Release(long handle) {
            this.handle = handle;
        }

        @Override
        public void run() {
            release(handle);
        }
    }
}
