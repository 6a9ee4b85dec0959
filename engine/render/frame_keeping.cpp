#include "engine/frame_keeping.h"

namespace engine {

namespace {

class WindowBuffer final : public FrameKeeping {
public:
    std::string_view name() const override { return "window buffer"; }
    int bufferAge() override { return 1; }
};

class BufferAge final : public FrameKeeping {
public:
    explicit BufferAge(std::function<int()> age) : m_age(std::move(age)) {}
    std::string_view name() const override { return "buffer age"; }
    int bufferAge() override { return m_age ? m_age() : 0; }

private:
    std::function<int()> m_age;
};

class OffscreenCopy final : public FrameKeeping {
public:
    std::string_view name() const override { return "off-screen copy"; }
    int bufferAge() override { return 1; }
    bool drawsOffscreen() const override { return true; }
};

}  // namespace

std::unique_ptr<FrameKeeping> keepWindowBuffer() { return std::make_unique<WindowBuffer>(); }
std::unique_ptr<FrameKeeping> keepByBufferAge(std::function<int()> age) {
    return std::make_unique<BufferAge>(std::move(age));
}
std::unique_ptr<FrameKeeping> keepOffscreenCopy() { return std::make_unique<OffscreenCopy>(); }

}  // namespace engine
