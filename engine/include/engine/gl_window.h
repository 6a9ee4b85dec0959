// The desktop window of the OpenGL ES 2 backend: an SDL window with a GL ES 2.0 context, and
// the renderer that draws with that context. For hosts and GL tests; the game never uses it.
//
// The caller initialises SDL with its video subsystem first. The context is always requested
// as an ES profile (SDL_GL_CONTEXT_PROFILE_ES, version 2.0); with SDL's "offscreen" video
// driver (SDL_VIDEODRIVER=offscreen) SDL then makes it through EGL on Mesa's software
// rasteriser, with no display needed and no extra hints. Any ES 2.0-compatible context
// (Mesa gives 3.2) is accepted.
#pragma once

#include <memory>
#include <string>

#include "engine/renderer.h"
#include "engine/types.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title;  // empty: the app identity's name (process_state.h)
    int width = 1024;   // window size in screen units
    int height = 768;
    bool resizable = true;
    bool hidden = false;
    bool fullscreen = false;  // desktop-sized borderless full screen
    bool vsync = true;        // wait for the display when swapping, where the driver can
};

class GlWindow {
public:
    // Opens the window and makes its GL ES 2 context current. Null (with one log line) when
    // SDL cannot make either.
    static std::unique_ptr<GlWindow> create(const WindowSettings& settings = {});
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The drawable size in pixels (may differ from the window size on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    Size pixelSize() const;

    // Makes this window's context current on the calling thread. Returns whether it worked.
    bool makeCurrent();
    // Shows the frame drawn since the last swap.
    void swap();
    // Waits until the GL has carried out everything sent to it so far. A host that never
    // swaps (the headless runner) calls it every few frames: without it a driver may queue
    // the work of frame after frame and its memory grows with the queue.
    void finish();
    // Switches between desktop-sized full screen and a window. Returns whether SDL agreed.
    bool setFullscreen(bool fullscreen);
    // Whether the window was last made full screen (by the settings or setFullscreen()).
    bool isFullscreen() const;

    // Deletes the GL context and makes a fresh one current, as when a device loses its
    // context while the app is paused: first the director keeps the render textures' content
    // (Director::preserveGraphics(), as the host's pause does on a device). Every GL object
    // made before is gone; call Renderer::contextRecreated() (or Director::recoverGraphics())
    // next. Returns whether a new context was made.
    bool recreateContext();

    SDL_Window* sdlWindow() const { return m_window; }

private:
    GlWindow() = default;
    bool createContext();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_vsync = true;
    bool m_fullscreen = false;
};

// The OpenGL ES 2 renderer ("gles2"). A GL ES 2 context must be current when it is created
// and whenever it is used.
//
// How each host keeps the last frame, so that a frame redraws only what changed (the
// director's FrameKeeping, picked by chooseFrameKeeping() from the current EGL surface where
// the host has one):
//  - headless runner: straight into the window's buffer, which is never swapped and keeps
//    its picture (keepWindowBuffer());
//  - desktop window and Android: where the context is EGL, by the buffer's age where the
//    display offers EGL_EXT_buffer_age or EGL_KHR_partial_update, else in the window's own
//    buffer where its configuration lets swaps keep it (EGL_BUFFER_PRESERVED: SDL's X11
//    window made through EGL, SDL_VIDEO_X11_FORCE_EGL=1, on Mesa), else, and on SDL's GLX
//    windows, which say nothing of their buffer, in an off-screen picture kept by the
//    renderer and copied whole into the window at the end of each frame
//    (keepOffscreenCopy(), the default). Android asks again for every new surface; a window
//    whose surface is replaced draws its first frame on it whole;
//  - browser: the canvas made with preserveDrawingBuffer keeps its picture (keepWindowBuffer()).
// Swapping with the damage rectangles (EGL_KHR_swap_buffers_with_damage) and naming them
// before drawing (eglSetDamageRegionKHR) are not used: the whole buffer is presented.
// bench_render's BM_Engine_FrameKeeping sets the ways side by side. On llvmpipe the copy makes
// a frame of a small change cost nearly what drawing the whole frame costs; on an X server
// (Xvfb) with the window's own EGL buffer kept on swap, such a frame cost between a third and
// two thirds of the copy's, most of it the swap itself.
std::unique_ptr<Renderer> createGlesRenderer();

}  // namespace engine
