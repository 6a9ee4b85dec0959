package com.zerandim.engine;

import com.zerandim.test.Recorder;

/** The engine's Java helper: native message boxes become dialogs. */
public class EngineHelper {
    public static void showDialog(String title, String message) {
        Recorder.add("EngineHelper.showDialog(" + title + "," + message + ")");
    }
}
