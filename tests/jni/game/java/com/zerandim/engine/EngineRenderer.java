package com.zerandim.engine;

/** The engine's renderer entry points, as the Android host's GL thread calls them. */
public class EngineRenderer {
    public static native void nativeSetFolders(String writable, String assets);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
