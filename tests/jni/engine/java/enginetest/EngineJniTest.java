package enginetest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Loads the engine's JNI test library and drives engine::callStatic against Target: calls
 * that must arrive (with their string arguments and any return type), calls that must be
 * no-ops (missing method or class, arguments that do not fit), exceptions that must not
 * escape, and calls from a native thread. Exits non-zero on any failure.
 */
public final class EngineJniTest {
    static native boolean callStatic(String cls, String method, String signature, String[] args);

    static native int callStaticRepeatedly(String cls, String method, String signature, String[] args, int times);

    static native boolean callStaticFromNewThread(String cls, String method, String signature, String[] args);

    static native boolean findStatic(String cls, String method, String signature);

    static native String[] takeJavaEvents();

    private static final String TARGET = "enginetest/Target";
    private static final String TAKES_STRING = "(Ljava/lang/String;)V";
    private static final List<String> failures = new ArrayList<>();

    private EngineJniTest() {}

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok      " : "FAILED  ") + what);
        if (!ok) failures.add(what);
    }

    private static String[] args(String... values) {
        return values;
    }

    /** Makes one call; fails the check when a Java exception escapes it. */
    private static boolean call(String cls, String method, String signature, String... values) {
        try {
            return callStatic(cls, method, signature, values);
        } catch (Throwable t) {
            check(false, method + ": an exception escaped the native call: " + t);
            return false;
        }
    }

    private static void expectCalls(String what, String... expected) {
        List<String> got;
        synchronized (Target.calls) {
            got = new ArrayList<>(Target.calls);
            Target.calls.clear();
        }
        check(got.equals(Arrays.asList(expected)), what + ": Java received " + got);
    }

    private static void expectEvents(String what, String... expected) {
        List<String> got = Arrays.asList(takeJavaEvents());
        check(got.equals(Arrays.asList(expected)), what + ": trace " + got);
    }

    public static void main(String[] argv) {
        System.load(argv[0]);
        String main = Thread.currentThread().getName();

        // (a) a static void method taking a string
        check(call(TARGET, "record", TAKES_STRING, "hello"), "record is called");
        expectCalls("record", "record:hello:" + main);
        expectEvents("record", TARGET + " record " + TAKES_STRING + " [hello] found");

        // (b) methods returning objects, an int and a boolean
        String echo = "(Ljava/lang/String;)Ljava/lang/String;";
        check(call(TARGET, "echo", echo, "Grüße, ☃"), "echo (returns a string) is called");
        check(call(TARGET, "self", "()Lenginetest/Target;"), "self (returns an object) is called");
        check(call(TARGET, "join", "(Ljava/lang/String;Ljava/lang/String;)I", "ab", "cde"), "join (returns int)");
        check(call(TARGET, "flag", "()Z"), "flag (returns boolean) is called");
        expectCalls("returning methods", "echo:Grüße, ☃", "self", "join:ab+cde", "flag");
        takeJavaEvents();

        // (c) a missing method, a method with another signature, and (d) a missing class
        check(!call(TARGET, "nothere", TAKES_STRING, "x"), "a missing method is a no-op");
        check(!call(TARGET, "record", "()V"), "a signature the class lacks is a no-op");
        check(!call("enginetest/NoSuchClass", "record", TAKES_STRING, "x"), "a missing class is a no-op");
        check(!findStatic(TARGET, "nothere", TAKES_STRING), "lookup of a missing method fails");
        check(findStatic(TARGET, "record", TAKES_STRING), "lookup of an existing method succeeds");
        expectCalls("no-ops");
        expectEvents("no-ops",
                TARGET + " nothere " + TAKES_STRING + " [x] missing",
                TARGET + " record ()V [] missing",
                "enginetest/NoSuchClass record " + TAKES_STRING + " [x] missing",
                TARGET + " nothere " + TAKES_STRING + " [] missing");

        // Arguments that do not fit the signature are refused before reaching Java.
        check(!call(TARGET, "record", TAKES_STRING), "too few arguments are refused");
        check(!call(TARGET, "join", "(Ljava/lang/String;Ljava/lang/String;)I", "only one"), "one of two refused");
        expectCalls("refused calls");
        takeJavaEvents();

        // Exceptions thrown by the Java method are cleared: the caller goes on.
        check(call(TARGET, "fail", TAKES_STRING, "boom"), "a throwing method was called");
        check(call(TARGET, "failWithResult", "()Ljava/lang/Object;"), "a throwing object method was called");
        check(call(TARGET, "record", TAKES_STRING, "after"), "calls work after an exception");
        expectCalls("exceptions", "fail:boom", "failWithResult", "record:after:" + main);
        takeJavaEvents();

        // Many calls in one native frame: every local reference must be released.
        int made;
        try {
            made = callStaticRepeatedly(TARGET, "same", "(Ljava/lang/String;)Ljava/lang/String;", args("x"), 3000);
        } catch (Throwable t) {
            made = -1;
        }
        check(made == 3000, "3000 calls in one native frame (made " + made + ")");
        try {
            made = callStaticRepeatedly(TARGET, "nothere", TAKES_STRING, args("x"), 3000);
        } catch (Throwable t) {
            made = -1;
        }
        check(made == 0, "3000 failed lookups in one native frame leave nothing pending");
        takeJavaEvents();

        // A native thread unknown to the VM.
        boolean fromThread;
        try {
            fromThread = callStaticFromNewThread(TARGET, "record", TAKES_STRING, args("threaded"));
        } catch (Throwable t) {
            fromThread = false;
        }
        check(fromThread, "a call from a native thread is made");
        List<String> got = new ArrayList<>(Target.calls);
        Target.calls.clear();
        check(got.size() == 1 && got.get(0).startsWith("record:threaded:") && !got.get(0).endsWith(":" + main),
                "the native thread's call arrives on that thread: " + got);
        expectEvents("thread", TARGET + " record " + TAKES_STRING + " [threaded] found");

        if (failures.isEmpty()) {
            System.out.println("ENGINE JNI TEST PASSED");
            System.exit(0);
        }
        System.out.println("ENGINE JNI TEST FAILED: " + failures);
        System.exit(1);
    }
}
