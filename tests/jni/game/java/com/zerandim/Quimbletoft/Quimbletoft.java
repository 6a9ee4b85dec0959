package com.zerandim.Quimbletoft;

import com.zerandim.test.Recorder;

/**
 * Stand-in for the game's activity. It has no "getInstance": the back key on the splash and
 * the main menu looks up a method that is missing, which the game must skip.
 */
public class Quimbletoft {
    public static Quimbletoft showMore() {
        Recorder.add("Quimbletoft.showMore()");
        return null;
    }

    public static Quimbletoft hideMore() {
        Recorder.add("Quimbletoft.hideMore()");
        return null;
    }

    public static Quimbletoft mainScreenTrue() {
        Recorder.add("Quimbletoft.mainScreenTrue()");
        return null;
    }

    public static Quimbletoft mainScreenFalse() {
        Recorder.add("Quimbletoft.mainScreenFalse()");
        return null;
    }
}
