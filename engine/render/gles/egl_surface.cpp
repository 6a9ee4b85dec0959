// The EGL side of keeping the window's frame: what the current surface offers, asked of EGL.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/frame_keeping.h"

namespace engine {

namespace {

// Keeps no state: each call asks EGL afresh about the display and draw surface current on the
// calling thread, so it must run on the thread where the context is current.
class CurrentEglSurface final : public EglSurface {
public:
    uintptr_t surface() override {
        if (eglGetCurrentDisplay() == EGL_NO_DISPLAY) return 0;
        // With no surface bound this is EGL_NO_SURFACE, a null handle, so the result is 0 here
        // too.
        return reinterpret_cast<uintptr_t>(eglGetCurrentSurface(EGL_DRAW));
    }

    std::string extensions() override {
        const EGLDisplay display = eglGetCurrentDisplay();
        if (display == EGL_NO_DISPLAY) return {};
        const char* all = eglQueryString(display, EGL_EXTENSIONS);
        // eglQueryString() gives null on failure, which a std::string must not be built from.
        return all != nullptr ? all : "";
    }

    std::optional<int> bufferAge() override {
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface drawn = eglGetCurrentSurface(EGL_DRAW);
        if (display == EGL_NO_DISPLAY || drawn == EGL_NO_SURFACE) return std::nullopt;
        EGLint age = 0;
        // Where EGL does not know the buffer age attribute the query fails and gives nullopt. An
        // age of 0 is still an answer: the buffer's contents are undefined; 1 means it holds the
        // frame last swapped.
        if (eglQuerySurface(display, drawn, EGL_BUFFER_AGE_EXT, &age) != EGL_TRUE || age < 0) return std::nullopt;
        return static_cast<int>(age);
    }

    bool keepBufferOnSwap() override {
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface drawn = eglGetCurrentSurface(EGL_DRAW);
        if (display == EGL_NO_DISPLAY || drawn == EGL_NO_SURFACE) return false;
        // Only a configuration made for it may keep the buffer; asking others is an error.
        EGLint id = 0;
        if (eglQuerySurface(display, drawn, EGL_CONFIG_ID, &id) != EGL_TRUE) return false;
        // The surface tells only its configuration's number, not the handle. Asking for that
        // number makes EGL ignore other criteria, so at most one matches.
        const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        EGLint types = 0;
        if (eglChooseConfig(display, wanted, &config, 1, &found) != EGL_TRUE || found != 1 ||
            eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types) != EGL_TRUE ||
            (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0)
            return false;
        if (eglSurfaceAttrib(display, drawn, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) != EGL_TRUE) return false;
        EGLint behaviour = 0;
        // Reads the setting back, so true means the surface itself reports a preserved buffer.
        return eglQuerySurface(display, drawn, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
               behaviour == EGL_BUFFER_PRESERVED;
    }
};

}  // namespace

std::shared_ptr<EglSurface> currentEglSurface() { return std::make_shared<CurrentEglSurface>(); }

}  // namespace engine
