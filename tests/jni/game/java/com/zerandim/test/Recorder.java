package com.zerandim.test;

import java.util.ArrayList;
import java.util.List;

/** What the game called on the Java side, in order, as "Class.method(arg,...)". */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void add(String call) {
        calls.add(call);
    }

    public static synchronized List<String> take() {
        List<String> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }
}
