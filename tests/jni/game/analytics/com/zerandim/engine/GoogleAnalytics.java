package com.zerandim.engine;

import com.zerandim.test.Recorder;

/** Stand-in for the analytics class; left off the class path to test a missing class. */
public class GoogleAnalytics {
    public static void setTrackerWithTrackingId(String id) {
        Recorder.add("GoogleAnalytics.setTrackerWithTrackingId(" + id + ")");
    }

    public static void sendScreen(String name) {
        Recorder.add("GoogleAnalytics.sendScreen(" + name + ")");
    }
}
