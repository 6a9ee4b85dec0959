package com.zerandim.test;

import com.zerandim.Quimbletoft.bridge.AndroidJNI;
import com.zerandim.engine.EngineRenderer;

import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * Loads the game's native library into this JVM and plays it through the host's entry points:
 * start, splash, main menu (back key, settings panel, share), pet selection, then the bridge's
 * incoming callbacks. Checks every call the game makes on the Java side, with its arguments.
 *
 * Arguments: library path, asset folder, writable folder, "analytics" or "noAnalytics" (whether
 * the analytics class is on the class path).
 */
public final class GameJniTest {
    private static final float HEIGHT = 768;
    private static int failures = 0;
    private static boolean analytics;
    private static String assets;

    public static void main(String[] args) throws Exception {
        String library = args[0];
        assets = args[1];
        String data = args[2];
        analytics = args[3].equals("analytics");
        try {
            run(library, data);
        } catch (Throwable t) {
            // A Java exception left pending by native code surfaces here.
            t.printStackTrace();
            failures++;
        }
        if (failures != 0) {
            System.out.println("JNI GAME TEST FAILED: " + failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("JNI GAME TEST PASSED");
    }

    private static void run(String library, String data) throws Exception {
        System.load(library);  // JNI_OnLoad; an unsupported version would throw here
        EngineRenderer.nativeSetFolders(data, assets);
        EngineRenderer.nativeInit(1024, 768);
        frames(2);
        List<String> start = Recorder.take();
        if (analytics) {
            check(start.size() == 2 && start.get(0).startsWith("GoogleAnalytics.setTrackerWithTrackingId("),
                  "start-up sets the tracker first: " + start);
            check(start.size() == 2 && start.get(1).equals("Quimbletoft.hideMore()"), "splash hides the button: " + start);
        } else {
            expect(start, "Quimbletoft.hideMore()");
        }

        // The activity has no getInstance: the back key's lookup fails and is skipped.
        EngineRenderer.nativeKeyBack();
        frames(1);
        expect(Recorder.take());

        // Lifting the finger on the play button opens the main menu.
        tap(538, 203);
        frames(2);
        expect(Recorder.take(), "Quimbletoft.mainScreenTrue()", "Quimbletoft.showMore()",
               screen("Quimbletoft_HelloWorld"));
        EngineRenderer.nativeKeyBack();
        frames(1);
        expect(Recorder.take());

        // Settings panel: open, wait for the unlock, share.
        tap(80, 160);
        frames(70);
        float shareX = 80 + 2 * (pictureWidth("share.png") * 0.8f + 15);
        tap(shareX, 160);
        expect(Recorder.take(), "Quimbletoft.hideMore()");
        // The picture is written off the frame and handed on at the start of a frame once whole.
        List<String> handedOn = new ArrayList<>();
        int waited = 0;
        while (handedOn.isEmpty() && waited < 20) {
            Thread.sleep(10);
            frames(1);
            ++waited;
            handedOn = Recorder.take();
        }
        expect(handedOn, "AndroidJNI.SaveImageAndroidJNI(Image_Save.png)");
        BufferedImage shared = ImageIO.read(new File(data, "Image_Save.png"));
        check(shared != null && shared.getWidth() == 1024 && shared.getHeight() == 768,
              "Image_Save.png is a 1024 x 768 picture in the writable folder");
        frames(35 - waited);
        expect(Recorder.take(), "Quimbletoft.showMore()");
        frames(100);  // the screen takes touches again after 2 s

        // The play sprite answers a touch as it begins.
        EngineRenderer.nativeTouchesBegin(0, 518, HEIGHT - 350);
        expect(Recorder.take(), "Quimbletoft.hideMore()", "Quimbletoft.showMore()", "Quimbletoft.mainScreenFalse()",
               screen("Quimbletoft_level_sel"));
        EngineRenderer.nativeTouchesEnd(0, 518, HEIGHT - 350);
        frames(40);
        tap(327, 440);  // the panda: its bath is built at once, shown through the page turn
        frames(2);
        expect(Recorder.take(), "Quimbletoft.hideMore()", "Quimbletoft.hideMore()", "Quimbletoft.mainScreenFalse()",
               screen("Quimbletoft_Level4_Cat_Bath"));

        // Incoming calls of the bridge.
        AndroidJNI.isAdColonyAdAvailable();
        expect(Recorder.take(), "EngineHelper.showDialog(AdColony ad Available,AdColony ad Available)");
        check(defaultValue(data, "isAdColonyAdAvailable").equals("bool\ttrue"), "advertisement available is stored");
        AndroidJNI.AdColonyVideoShown();
        expect(Recorder.take(), "EngineHelper.showDialog(AdColony Video Compelte,AdColony Video Compelte)");
        check(defaultValue(data, "isAdColonyAdAvailable").equals("bool\tfalse"), "video shown is stored");
        AndroidJNI.saveShareCallback();

        AndroidJNI.ScaleMyView("90");
        AndroidJNI.ScaleMyView("90");
        frames(40);
        check(scaleRatio(data) == 0.92f, "two calls with \"90\" squeeze the view to 0.92: " + scaleRatio(data));
        AndroidJNI.ScaleMyView("not a number");
        AndroidJNI.ScaleMyView("99999999999999999999");
        frames(40);
        check(scaleRatio(data) == 0.92f, "a text that is not a number changes nothing");
        expect(Recorder.take());

        EngineRenderer.nativeOnPause();
        EngineRenderer.nativeOnResume();
        // The GL surface is created again: the game goes on without starting over.
        EngineRenderer.nativeInit(1024, 768);
        frames(2);
        expect(Recorder.take());
    }

    private static String screen(String name) {
        return analytics ? "GoogleAnalytics.sendScreen(" + name + ")" : null;
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) EngineRenderer.nativeRender();
    }

    // A touch at a design point (origin bottom left), given to the game in window pixels.
    private static void tap(float x, float y) {
        EngineRenderer.nativeTouchesBegin(0, x, HEIGHT - y);
        EngineRenderer.nativeTouchesEnd(0, x, HEIGHT - y);
    }

    private static int pictureWidth(String name) throws Exception {
        BufferedImage picture = ImageIO.read(new File(assets, name));
        if (picture == null) throw new IllegalStateException("cannot read " + name);
        return picture.getWidth();
    }

    // "type<TAB>value" of a user default in the writable folder's settings file, or "".
    private static String defaultValue(String data, String key) throws Exception {
        File file = new File(data, "UserDefault.txt");
        if (!file.exists()) return "";
        for (String line : Files.readAllLines(file.toPath(), StandardCharsets.UTF_8)) {
            if (line.startsWith(key + "\t")) return line.substring(key.length() + 1);
        }
        return "";
    }

    private static float scaleRatio(String data) throws Exception {
        String value = defaultValue(data, "Scale_Ratio");
        if (!value.startsWith("float\t")) return Float.NaN;
        return Float.parseFloat(value.substring("float\t".length()));
    }

    private static void expect(List<String> got, String... wanted) {
        List<String> want = new ArrayList<>();
        for (String w : wanted)
            if (w != null) want.add(w);
        check(got.equals(want), "expected " + want + ", got " + got);
    }

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            StackTraceElement caller = Thread.currentThread().getStackTrace()[3];
            System.out.println("FAIL (line " + caller.getLineNumber() + "): " + what);
        }
    }
}
