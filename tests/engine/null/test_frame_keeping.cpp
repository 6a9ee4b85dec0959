// Which way of keeping the window's frame a host gets from what its EGL surface offers, and
// how old each way says the window's picture is, frame after frame, also when the surface is
// replaced or refuses a query.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame_keeping.h"

namespace {

using namespace engine;

struct FakeEgl final : EglSurface {
    uintptr_t current = 1;
    std::string offered;
    std::optional<int> age;
    bool preservable = false;
    std::vector<uintptr_t> preserved;  // surfaces asked to keep their buffer, in order

    uintptr_t surface() override { return current; }
    std::string extensions() override { return offered; }
    std::optional<int> bufferAge() override { return age; }
    bool keepBufferOnSwap() override {
        preserved.push_back(current);
        return preservable;
    }
};

TEST(FrameKeepingTest, TheSurfaceDecidesBetweenBufferAgeAKeptBufferAndTheCopy) {
    struct Case {
        const char* name;
        bool egl;
        uintptr_t surface;
        const char* extensions;
        bool preservable;
        const char* keeping;
    };
    const Case cases[] = {
        {"no EGL in the build", false, 1, "", true, "off-screen copy"},
        {"no EGL surface current (GLX)", true, 0, "EGL_EXT_buffer_age", true, "off-screen copy"},
        {"buffer age", true, 1, "EGL_KHR_image_base EGL_EXT_buffer_age EGL_KHR_wait_sync", true, "buffer age"},
        {"partial update", true, 1, "EGL_KHR_partial_update", false, "buffer age"},
        {"a longer name is not the extension", true, 1, "EGL_EXT_buffer_age_x XEGL_EXT_buffer_age", false,
         "off-screen copy"},
        {"swaps can keep the buffer", true, 1, "EGL_KHR_image_base", true, "window buffer kept on swap"},
        {"neither", true, 1, "EGL_KHR_image_base", false, "off-screen copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto egl = std::make_shared<FakeEgl>();
        egl->current = c.surface;
        egl->offered = c.extensions;
        egl->preservable = c.preservable;
        const std::unique_ptr<FrameKeeping> keeping = chooseFrameKeeping(c.egl ? egl : nullptr);
        EXPECT_EQ(keeping->name(), c.keeping);
        EXPECT_EQ(keeping->drawsOffscreen(), std::string(c.keeping) == "off-screen copy");
    }
}

TEST(FrameKeepingTest, BufferAgeIsAskedEveryFrameAndARefusalDrawsAWholeFrame) {
    auto egl = std::make_shared<FakeEgl>();
    egl->offered = "EGL_EXT_buffer_age";
    const std::unique_ptr<FrameKeeping> keeping = chooseFrameKeeping(egl);
    const std::optional<int> ages[] = {0, 1, 2, 3, std::nullopt, 2};
    for (const std::optional<int>& age : ages) {
        egl->age = age;
        EXPECT_EQ(keeping->bufferAge(), age.value_or(0));
    }
    EXPECT_TRUE(egl->preserved.empty()) << "a surface that tells its age is not asked to keep its buffer";
}

TEST(FrameKeepingTest, AKeptBufferIsAskedForAgainOnANewSurface) {
    auto egl = std::make_shared<FakeEgl>();
    egl->preservable = true;
    const std::unique_ptr<FrameKeeping> keeping = chooseFrameKeeping(egl);
    EXPECT_EQ(egl->preserved, (std::vector<uintptr_t>{1}));
    EXPECT_EQ(keeping->bufferAge(), 1);
    EXPECT_EQ(keeping->bufferAge(), 1);

    egl->current = 2;  // the host made a new surface: its first frame is drawn whole
    EXPECT_EQ(keeping->bufferAge(), 0);
    EXPECT_EQ(keeping->bufferAge(), 1);
    EXPECT_EQ(egl->preserved, (std::vector<uintptr_t>{1, 2}));

    egl->current = 3;  // one that cannot keep its buffer: every frame whole, asked once
    egl->preservable = false;
    EXPECT_EQ(keeping->bufferAge(), 0);
    EXPECT_EQ(keeping->bufferAge(), 0);
    EXPECT_EQ(egl->preserved, (std::vector<uintptr_t>{1, 2, 3}));

    egl->current = 0;  // none current
    EXPECT_EQ(keeping->bufferAge(), 0);
}

}  // namespace
