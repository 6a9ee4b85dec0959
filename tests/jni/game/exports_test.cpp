// What libquimbletoft.so offers the Java side: JNI_OnLoad with JNI 1.4 and every native
// method of the host's classes under its JNI name; nothing of the engine or the game inside.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <jni.h>

namespace {

class LibraryExports : public ::testing::Test {
protected:
    void SetUp() override {
        handle = dlopen(QT_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override {
        if (handle) dlclose(handle);
    }
    void* handle = nullptr;
};

TEST_F(LibraryExports, OnLoadReturnsJni14) {
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(handle, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    // A null VM detaches the engine from Java, which is harmless here.
    EXPECT_EQ(onLoad(nullptr, nullptr), 0x10004);
}

TEST_F(LibraryExports, EveryNativeOfTheHostClassesIsExported) {
    for (const char* name : {
             "Java_com_zerandim_engine_EngineRenderer_nativeSetFolders",
             "Java_com_zerandim_engine_EngineRenderer_nativeInit",
             "Java_com_zerandim_engine_EngineRenderer_nativeRender",
             "Java_com_zerandim_engine_EngineRenderer_nativeTouchesBegin",
             "Java_com_zerandim_engine_EngineRenderer_nativeTouchesMove",
             "Java_com_zerandim_engine_EngineRenderer_nativeTouchesEnd",
             "Java_com_zerandim_engine_EngineRenderer_nativeTouchesCancel",
             "Java_com_zerandim_engine_EngineRenderer_nativeKeyBack",
             "Java_com_zerandim_engine_EngineRenderer_nativeOnPause",
             "Java_com_zerandim_engine_EngineRenderer_nativeOnResume",
             "Java_com_zerandim_Quimbletoft_bridge_AndroidJNI_ScaleMyView",
             "Java_com_zerandim_Quimbletoft_bridge_AndroidJNI_isAdColonyAdAvailable",
             "Java_com_zerandim_Quimbletoft_bridge_AndroidJNI_AdColonyVideoShown",
             "Java_com_zerandim_Quimbletoft_bridge_AndroidJNI_saveShareCallback",
         }) {
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    }
}

TEST_F(LibraryExports, EngineAndGameStayInside) {
    // Two symbols that the static libraries inside define (mangled names).
    EXPECT_EQ(dlsym(handle, "_ZN6engine8Director8instanceEv"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN11quimbletoft12rendererInitEii"), nullptr);
}

}  // namespace
