// A real EGL window surface, on an X server of its own (Xvfb) with SDL made to use EGL
// there: the host's choice of how the window keeps its frame, and frames drawn by their
// damage into that window's buffer, swapped, the same pixel for pixel as the same frames drawn
// whole. Skips where Xvfb is not installed or the surface offers no way to keep its buffer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/pictures.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/frame_keeping.h"
#include "engine/gl_window.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace {

using namespace engine;
using testsupport::gradient;

// Window, design resolution, frame and background all take this size, so one design unit is one
// window pixel and read-back pictures need no scaling.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Each test gets its own X server, window and asset directory. SetUp builds them in order of
// dependence and TearDown undoes them from the other end.
class EglWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        m_server = ::fork();
        ASSERT_GE(m_server, 0);
        // The child hands the pipe's write end to Xvfb as descriptor 3, where -displayfd makes it
        // write the display number it picked. If exec fails, the child exits at once without
        // running the test process's cleanup.
        if (m_server == 0) {
            ::dup2(fds[1], 3);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The read blocks until the server reports its number, which ends in a newline. As the
        // parent has closed its own write end, a child that dies early ends the read, and the
        // number stays empty rather than the test hanging.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // Must be set before SDL makes the window; otherwise SDL may create the context through
        // GLX, leaving no EGL surface to test.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.resizable = false;
        settings.vsync = false;
        m_window = GlWindow::create(settings);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();

        // The process id keeps test runs going on at the same time out of each other's files.
        m_assets = std::filesystem::temp_directory_path() / ("qt_egl_window_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_assets);
        setAssetRoot(m_assets.string() + "/");
        ASSERT_TRUE(savePng(gradient(kWidth, kHeight), (m_assets / "bg.png").string()));
        ASSERT_TRUE(savePng(gradient(30, 24), (m_assets / "grad.png").string()));
        Director& d = Director::instance();
        d.reset();
        d.setRenderer(createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }

    // Also runs when SetUp skipped or failed halfway, so each step must cope with what was never
    // made. The renderer and frame keeping are replaced while the window still exists, and the
    // server goes last because SDL is its client until then.
    void TearDown() override {
        Director& d = Director::instance();
        d.reset();
        d.setRenderer(createNullRenderer());
        d.setFrameKeeping(keepOffscreenCopy());
        m_window.reset();
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The check matters: kill with -1, the value before the fork, would signal every process
        // this one may signal.
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
        if (!m_assets.empty()) std::filesystem::remove_all(m_assets);
    }

    // Plays the same frames (a still background and sprites, two of them moving each frame),
    // each swapped, and returns the window's picture after each swap.
    std::vector<Image> play(bool whole) {
        Director& d = Director::instance();
        d.setFullRedraw(whole);
        auto scene = Scene::create();
        auto background = Sprite::create("bg.png");
        background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(background);
        for (int i = 0; i < 12; ++i) {
            auto still = Sprite::create("grad.png");
            // Spreads the still sprites over the window: i = 5 gives x = 145 and y = 30 + 185 %
            // 180 = 35.
            still->setPosition(static_cast<float>(20 + i * 25), static_cast<float>(30 + (i * 37) % 180));
            scene->addChild(still);
        }
        auto a = Sprite::create("grad.png");
        auto b = Sprite::create("grad.png");
        // Being translucent, it lets what lies beneath show, so a redraw that did not rebuild the
        // background under it would give different pixels.
        b->setOpacity(160);
        scene->addChild(a);
        scene->addChild(b);
        d.runWithScene(scene);
        std::vector<Image> shown;
        for (int frame = 0; frame < 24; ++frame) {
            const float t = static_cast<float>(frame);
            // Places depend on the frame number alone, so both plays show identical scenes. At
            // frame 23, a is at x = 247 and b at (119, 85), turned by 253 degrees.
            a->setPosition(40 + 9 * t, 50 + 20 * std::sin(t * 0.4f));
            b->setPosition(280 - 7 * t, 200 - 5 * t);
            b->setRotation(t * 11);
            d.mainLoop(1.0 / 60.0);
            if (!d.lastFrame().whole) ++m_partialFrames;
            m_window->swap();
            // Read after the swap, so the picture is what the swap left in the buffer.
            shown.push_back(d.renderer().readFramebuffer(kWidth, kHeight));
        }
        d.setFullRedraw(false);
        d.reset();
        return shown;
    }

    // Adds up over calls of play, which does not clear it.
    int m_partialFrames = 0;
    pid_t m_server = -1;
    std::unique_ptr<GlWindow> m_window;
    std::filesystem::path m_assets;
};

TEST_F(EglWindowTest, FramesDrawnByTheirDamageIntoTheWindowsOwnBufferAreThoseOfWholeFrames) {
    const std::shared_ptr<EglSurface> egl = currentEglSurface();
    ASSERT_NE(egl->surface(), 0u) << "SDL did not make the window's context with EGL";
    Director& d = Director::instance();
    // The choice depends on the window's surface, so it is made once the context is known to have
    // one.
    d.setFrameKeeping(chooseFrameKeeping(egl));
    const std::string keeping(d.frameKeeping().name());
    if (keeping == "off-screen copy")
        GTEST_SKIP() << "this EGL window surface neither tells its buffer's age nor keeps its buffer on swap";
    EXPECT_FALSE(d.frameKeeping().drawsOffscreen());

    // Played first, so the count checked next holds only its own frames. Up to 4 of the 24 may be
    // drawn whole, as the first ones have no earlier picture to build on.
    const std::vector<Image> byDamage = play(false);
    EXPECT_GE(m_partialFrames, 20) << "the frames were not drawn by their damage";
    const std::vector<Image> whole = play(true);
    ASSERT_EQ(byDamage.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(keeping + ", frame " + std::to_string(i));
        ASSERT_EQ(byDamage[i].pixels.size(), whole[i].pixels.size());
        EXPECT_TRUE(byDamage[i].pixels == whole[i].pixels);
    }
}

}  // namespace
