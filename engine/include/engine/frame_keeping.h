// How the window's picture lives from one frame to the next. The director draws only what
// changed since the frame before, so it must know what the window holds when a frame begins.
// Each host picks what its platform offers:
//  - the window's buffer keeps its picture: the headless runner (its window is never
//    swapped), the browser (a WebGL context made with preserveDrawingBuffer), and an EGL
//    window surface whose configuration lets swaps keep the buffer (EGL_BUFFER_PRESERVED);
//  - the window's buffer tells its age (EGL_EXT_buffer_age, EGL_KHR_partial_update): the
//    frame drawn n swaps ago, so a frame redraws what changed in the last n frames;
//  - neither (a window whose back buffer is undefined after a swap): the renderer draws into
//    an off-screen picture kept between frames and copies it whole into the window at the
//    end of every frame, one full-screen copy a frame.
// The last is the default, as it holds on every platform. chooseFrameKeeping() picks from
// what the current EGL surface offers, in the order buffer age, kept buffer, copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FrameKeeping {
public:
    virtual ~FrameKeeping() = default;
    // Short name for logs and benchmarks ("window buffer", "buffer age", "off-screen copy").
    virtual std::string_view name() const = 0;
    // How old the window's picture is when a frame begins: 1 for the frame drawn last, n for
    // the one n frames ago, 0 when it is unknown (the whole frame is drawn).
    virtual int bufferAge() = 0;
    // Whether the renderer must keep the frame off screen (Renderer::keepFrameOffscreen()).
    virtual bool drawsOffscreen() const { return false; }
};

// The window's buffer keeps what was drawn into it.
std::unique_ptr<FrameKeeping> keepWindowBuffer();
// The window's buffer is as old as `age` says each frame (0: unknown).
std::unique_ptr<FrameKeeping> keepByBufferAge(std::function<int()> age);
// The frame is kept off screen and copied into the window each frame.
std::unique_ptr<FrameKeeping> keepOffscreenCopy();

// What the calling thread's current EGL window surface says about keeping its picture. The
// real one asks EGL (currentEglSurface()); tests give their own.
class EglSurface {
public:
    virtual ~EglSurface() = default;
    // The current draw surface, 0 when there is none (no context, or one not made by EGL:
    // GLX, the browser).
    virtual uintptr_t surface() = 0;
    // The current display's extensions, separated by spaces.
    virtual std::string extensions() = 0;
    // The age of the current surface's back buffer (EGL_BUFFER_AGE_EXT), nothing when EGL
    // refuses to tell.
    virtual std::optional<int> bufferAge() = 0;
    // Asks that swaps of the current surface keep its buffer (EGL_BUFFER_PRESERVED), where
    // its configuration allows that; returns whether they now do.
    virtual bool keepBufferOnSwap() = 0;
};

// The EGL of the calling thread; null where the build has no EGL (the browser).
std::shared_ptr<EglSurface> currentEglSurface();

// How the window of the current EGL surface keeps its frame: by its buffer's age where the
// display offers EGL_EXT_buffer_age or EGL_KHR_partial_update (a refused age query gives a
// whole frame); else in its own buffer where swaps can be made to keep it (a new surface is
// asked again, and its first frame is drawn whole); else, and without EGL, by the off-screen
// copy.
std::unique_ptr<FrameKeeping> chooseFrameKeeping(std::shared_ptr<EglSurface> egl);

}  // namespace engine
