package enginetest;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Static methods that native code calls through the engine; each records its call. */
public final class Target {
    static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    private Target() {}

    public static void record(String text) {
        calls.add("record:" + text + ":" + Thread.currentThread().getName());
    }

    public static String echo(String text) {
        calls.add("echo:" + text);
        return "echo " + text;
    }

    public static Target self() {
        calls.add("self");
        return new Target();
    }

    public static int join(String a, String b) {
        calls.add("join:" + a + "+" + b);
        return a.length() + b.length();
    }

    public static boolean flag() {
        calls.add("flag");
        return true;
    }

    public static void fail(String text) {
        calls.add("fail:" + text);
        throw new IllegalStateException("thrown on purpose: " + text);
    }

    public static Object failWithResult() {
        calls.add("failWithResult");
        throw new IllegalStateException("thrown on purpose");
    }

    public static String same(String text) {
        return text;
    }
}
