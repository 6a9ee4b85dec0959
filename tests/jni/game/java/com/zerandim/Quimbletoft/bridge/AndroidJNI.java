package com.zerandim.Quimbletoft.bridge;

import com.zerandim.test.Recorder;

/** The bridge class: the game's callbacks (native) and the share and gallery calls. */
public class AndroidJNI {
    public static native void ScaleMyView(String pixels);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();
    public static native void saveShareCallback();

    public static void SaveImageAndroidJNI(String fileName) {
        Recorder.add("AndroidJNI.SaveImageAndroidJNI(" + fileName + ")");
    }

    public static void SaveImageToGallery(String path) {
        Recorder.add("AndroidJNI.SaveImageToGallery(" + path + ")");
    }
}
