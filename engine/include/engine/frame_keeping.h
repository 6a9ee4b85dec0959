// How the window's picture lives from one frame to the next. The director draws only what
// changed since the frame before, so it must know what the window holds when a frame begins.
// Each host picks what its platform offers:
//  - the window's buffer keeps its picture: the headless runner (its window is never
//    swapped) and the browser (a WebGL context made with preserveDrawingBuffer);
//  - the window's buffer tells its age (EGL_EXT_buffer_age): the frame drawn n swaps ago;
//  - neither (a window whose back buffer is undefined after a swap): the renderer draws into
//    an off-screen picture kept between frames and copies it whole into the window at the
//    end of every frame, one full-screen copy a frame.
// The last is the default, as it holds on every platform.
#pragma once

#include <functional>
#include <memory>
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

}  // namespace engine
