// The native entry points of libquimbletoft.so, called by the Android host's Java side.
//
// The native methods of two Java classes (bridge/JavaClasses.h names them and spells the
// exported names): the engine's GL renderer (surface, frames, input, lifecycle) and the game's
// bridge AndroidJNI (the view-scale and advertising callbacks).
//
// Backends: the renderer draws with the GL ES context current on the calling thread. When the
// environment variable QUIMBLETOFT_NULL_BACKENDS is set to 1 (JVM tests without a GL surface),
// the library uses the logic-only renderer and the silent audio backend instead.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/files.h>
#include <engine/frame_keeping.h>
#include <engine/gl_window.h>
#include <engine/java.h>
#include <engine/log.h>
#include <engine/platform.h>
#include <engine/process_state.h>
#include <engine/renderer.h>
#include <engine/scene.h>

#include "bridge/Callbacks.h"
#include "bridge/JavaClasses.h"
#include "shell/Startup.h"

namespace {

bool nullBackendsWanted() {
    const char* value = std::getenv("QUIMBLETOFT_NULL_BACKENDS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Installs the renderer, audio and message box once, before the first start of the game.
void installBackends() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    auto& director = engine::Director::instance();
    // Played in real time: a photo's completion comes when its file is written, not sooner.
    director.setWaitsForOffFrameWork(false);
    if (nullBackendsWanted()) {
        engine::log("QUIMBLETOFT_NULL_BACKENDS=1: logic-only renderer and silent audio");
        director.setRenderer(engine::createNullRenderer());
        engine::setAudio(engine::createNullAudio());
    } else {
        director.setRenderer(engine::createGlesRenderer());
        auto audio = engine::createMixerAudio();
        if (audio) {
            engine::setAudio(std::move(audio));
        } else {
            engine::log("No audio device: sound is silent");
            engine::setAudio(engine::createNullAudio());
        }
    }
    engine::setMessageBoxPresenter([](const std::string& message, const std::string& title) {
        engine::callStatic(quimbletoft::java::kHelperClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                           {title, message});
    });
}

std::string toString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// How far one frame moves the game's clock. On a device: the real time since the previous
// frame, at most 0.1 s (a stall does not make the game jump), so the game keeps its speed on
// 60, 90 and 120 Hz displays alike. With the logic-only backends (JVM tests): exactly one
// animation interval, so a test runs the same every time.
double frameSeconds() {
    const double interval = engine::Director::instance().animationInterval();
    if (nullBackendsWanted()) return interval;
    using Clock = std::chrono::steady_clock;
    static std::optional<Clock::time_point> last;
    const Clock::time_point now = Clock::now();
    const double elapsed = last ? std::chrono::duration<double>(now - *last).count() : interval;
    last = now;
    return std::clamp(elapsed, 0.0, 0.1);
}

void touch(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
    engine::Director::instance().dispatchTouch(phase, static_cast<int>(id),
                                               {static_cast<float>(x), static_cast<float>(y)});
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Who the app is: "Quimbletoft" tags the lines of the Android log.
    engine::setAppIdentity({"zerandim", "Quimbletoft"});
    engine::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// --- The engine's renderer ----------------------------------------------------------------

// Where the game writes its files and reads its assets; called by the host before nativeInit.
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeSetFolders)(JNIEnv* env, jobject /*self*/, jstring writable,
                                                                 jstring assets) {
    const std::string writableFolder = toString(env, writable);
    const std::string assetFolder = toString(env, assets);
    if (!writableFolder.empty()) engine::setWritablePath(writableFolder);
    if (!assetFolder.empty()) engine::setAssetRoot(assetFolder);
}

// The GL surface was created (first start, or the context was re-created).
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeInit)(JNIEnv* /*env*/, jobject /*self*/, jint w, jint h) {
    installBackends();
    // The surface is new: how it keeps its frame (its buffer's age, mostly) is asked again.
    if (!nullBackendsWanted())
        engine::Director::instance().setFrameKeeping(engine::chooseFrameKeeping(engine::currentEglSurface()));
    quimbletoft::rendererInit(static_cast<int>(w), static_cast<int>(h));
}

// One frame: the host's renderer calls this once per display refresh.
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeRender)(JNIEnv* /*env*/, jobject /*self*/) {
    const double seconds = frameSeconds();
    engine::audio().advance(seconds);
    engine::Director::instance().mainLoop(seconds);
}

// Touches, in window pixels (origin top left).
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeTouchesBegin)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    touch(engine::TouchPhase::Began, id, x, y);
}
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeTouchesMove)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    touch(engine::TouchPhase::Moved, id, x, y);
}
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    touch(engine::TouchPhase::Ended, id, x, y);
}
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeTouchesCancel)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    touch(engine::TouchPhase::Cancelled, id, x, y);
}

// The device's back key.
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeKeyBack)(JNIEnv*, jobject) {
    engine::Director::instance().dispatchBackKey();
}

// The activity paused / resumed.
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeOnPause)(JNIEnv*, jobject) { quimbletoft::enterBackground(); }
JNIEXPORT void JNICALL QT_JAVA_RENDERER_NATIVE(nativeOnResume)(JNIEnv*, jobject) { quimbletoft::enterForeground(); }

// --- The bridge class AndroidJNI -----------------------------------------------------------

JNIEXPORT void JNICALL QT_JAVA_BRIDGE_NATIVE(ScaleMyView)(JNIEnv* env, jobject /*self*/, jstring text) {
    quimbletoft::callbacks::ScaleMyView(toString(env, text));
}

JNIEXPORT void JNICALL QT_JAVA_BRIDGE_NATIVE(isAdColonyAdAvailable)(JNIEnv*, jobject) {
    quimbletoft::callbacks::isAdColonyAdAvailable();
}

JNIEXPORT void JNICALL QT_JAVA_BRIDGE_NATIVE(AdColonyVideoShown)(JNIEnv*, jobject) {
    quimbletoft::callbacks::AdColonyVideoShown();
}

JNIEXPORT void JNICALL QT_JAVA_BRIDGE_NATIVE(saveShareCallback)(JNIEnv*, jobject) {
    quimbletoft::callbacks::saveShareCallback();
}

}  // extern "C"
