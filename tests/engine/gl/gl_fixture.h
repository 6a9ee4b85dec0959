// Shared set-up of the GL tests: an offscreen SDL window with a GL ES 2 context and the
// renderer, plus pixel helpers that compare with a tolerance and keep the picture of a
// failed check as a PNG in the working folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/pictures.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/gl_window.h"
#include "engine/image.h"
#include "engine/renderer.h"

namespace gltest {

using Rgba = std::array<int, 4>;

inline Rgba pixel(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline std::string describe(const Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ", " +
           std::to_string(c[3]) + ")";
}

// Checks one pixel against an expected colour, each channel within `tolerance`. On a
// mismatch the whole picture is saved as "<label>.png" so it can be looked at.
inline ::testing::AssertionResult pixelNear(const engine::Image& image, int x, int y, Rgba expected,
                                            const std::string& label, int tolerance = 3) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside a picture of " << image.width << " x " << image.height;
    }
    const Rgba got = pixel(image, x, y);
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - expected[i]) > tolerance) {
            std::string file = label + ".png";
            for (char& ch : file) {
                if (ch == ' ' || ch == '/') ch = '_';
            }
            engine::savePng(image, file);
            return ::testing::AssertionFailure()
                   << label << ": pixel (" << x << ", " << y << ") is " << describe(got) << ", expected "
                   << describe(expected) << " (picture saved as " << file << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture of one colour.
inline engine::Image solidImage(int w, int h, Rgba c) {
    engine::Image image = engine::Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(c[i]);
        }
    return image;
}

// Four corners of an upright rectangle in the order the renderer wants (bottom-left,
// bottom-right, top-left, top-right), showing the whole picture (v = 0 at the top, or at the
// bottom for a flipped texture).
inline std::array<engine::Vertex, 4> rectQuad(float x, float y, float w, float h, Rgba c = {255, 255, 255, 255},
                                              bool flipped = false) {
    const auto r = static_cast<uint8_t>(c[0]), g = static_cast<uint8_t>(c[1]), b = static_cast<uint8_t>(c[2]),
               a = static_cast<uint8_t>(c[3]);
    const float vb = flipped ? 0.0f : 1.0f;
    const float vt = flipped ? 1.0f : 0.0f;
    return {engine::Vertex{x, y, 0, vb, r, g, b, a}, engine::Vertex{x + w, y, 1, vb, r, g, b, a},
            engine::Vertex{x, y + h, 0, vt, r, g, b, a}, engine::Vertex{x + w, y + h, 1, vt, r, g, b, a}};
}

// SDL's video (the offscreen driver in tests), started once for the whole test program.
inline void startVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
}

// A hidden window of that pixel size with a current GL ES 2 context, or null.
inline std::unique_ptr<engine::GlWindow> hiddenWindow(int width, int height) {
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    return engine::GlWindow::create(settings);
}

// An offscreen window of a small pixel size with a current GL ES 2 context and a renderer.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    static void SetUpTestSuite() { startVideo(); }

    void SetUp() override {
        window = hiddenWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = engine::createGlesRenderer();
        ASSERT_EQ(renderer->name(), "gles2");
    }

    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    // Starts a window frame with design units equal to pixels.
    void beginFrame() {
        renderer->beginFrame(kWidth, kHeight);
        renderer->setProjection(kWidth, kHeight);
    }

    engine::Image readWindow() { return renderer->readFramebuffer(kWidth, kHeight); }

    std::unique_ptr<engine::GlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
};

// The whole engine on the GL backend: an offscreen window whose pixel size equals the design
// size, the director drawing with the GL renderer, and an asset folder of plain pictures.
class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr double kFrame = 1.0 / 60.0;

    static void SetUpTestSuite() { startVideo(); }

    void SetUp() override {
        window = hiddenWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        assets =
            std::filesystem::temp_directory_path() / ("qt_gl_assets_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets);
        engine::setAssetRoot(assets.string() + "/");
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setSceneFraming(nullptr);
        d.setRenderer(engine::createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, engine::ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }

    void TearDown() override {
        engine::Director& d = engine::Director::instance();
        d.reset();
        // The GL renderer goes while its context is still there.
        d.setRenderer(engine::createNullRenderer());
        window.reset();
        std::filesystem::remove_all(assets);
    }

    // Writes a picture of one colour into the asset folder.
    void makePicture(const std::string& name, int w, int h, Rgba c) {
        ASSERT_TRUE(engine::savePng(solidImage(w, h, c), (assets / name).string()));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().mainLoop(kFrame);
    }

    // The window as drawn by the last frame, upright.
    engine::Image readWindow() { return engine::Director::instance().renderer().readFramebuffer(kWidth, kHeight); }

    // One frame drawn by its damage, then the same frame drawn whole: what the first did, and where
    // the two differ ("" where they are the same). Where they differ both are saved, as
    // NAME.png and NAME_whole.png, to look at.
    struct DamagedAndWhole {
        engine::FrameReport report;
        std::string difference;
    };
    DamagedAndWhole drawByDamageThenWhole(const std::string& name) {
        engine::Director& d = engine::Director::instance();
        d.drawScene();
        const engine::FrameReport report = d.lastFrame();
        const engine::Image damaged = readWindow();
        d.setFullRedraw(true);
        d.drawScene();
        d.setFullRedraw(false);
        const engine::Image whole = readWindow();
        std::string difference = testsupport::firstDifference(damaged, whole);
        if (!difference.empty()) {
            engine::savePng(damaged, name + ".png");
            engine::savePng(whole, name + "_whole.png");
        }
        return {report, difference};
    }

    // Pixel at design point (x, y) (origin bottom left) of an upright window picture.
    static Rgba at(const engine::Image& image, int x, int y) { return pixel(image, x, image.height - 1 - y); }
    static ::testing::AssertionResult near(const engine::Image& image, int x, int y, Rgba expected,
                                           const std::string& label, int tolerance = 4) {
        return pixelNear(image, x, image.height - 1 - y, expected, label, tolerance);
    }

    std::unique_ptr<engine::GlWindow> window;
    std::filesystem::path assets;
};

}  // namespace gltest
