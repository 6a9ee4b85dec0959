// The real window on a real X server (Xvfb), with and without a window manager: full screen
// fills the screen with the picture letterboxed and taps landing where they are aimed, also
// after the window was hidden and shown again; leaving is asked in the engine's message box;
// kiosk mode keeps the keyboard and refuses every way out but the parent's keys. The
// screen is read back from the server and kept as PNG files in the test folder on failure.
#include <gtest/gtest.h>

#include "xvfb_fixture.h"

namespace playertest {
namespace {
namespace fs = std::filesystem;

// The F12 screenshots in the --out folder. A screenshot is renamed into place whole, so one
// listed here is complete.
std::vector<fs::path> screenshots(const fs::path& out) {
    std::vector<fs::path> found;
    if (fs::exists(out)) {
        for (const auto& e : fs::directory_iterator(out)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("quimbletoft-screenshot-", 0) == 0 && e.path().extension() == ".png")
                found.push_back(e.path());
        }
    }
    return found;
}

class XvfbWindow : public XvfbTest {
protected:
    // F12, then the screenshot it wrote.
    engine::Image screenshot() {
        const std::vector<fs::path> before = screenshots(m_dir / "out");
        EXPECT_TRUE(xdotool("key F12"));
        EXPECT_TRUE(waitFor([&] { return screenshots(m_dir / "out").size() > before.size(); }, 20)) << "no screenshot";
        // The flash that tells of it is over before the screen is looked at.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        for (const fs::path& shot : screenshots(m_dir / "out")) {
            if (std::find(before.begin(), before.end(), shot) == before.end()) return engine::loadPng(shot.string());
        }
        return {};
    }
    // The screen shows the game's picture pixel for pixel at (x, y), black around it.
    void expectLetterboxed(const engine::Image& screen, const Geometry& window, int x, int y,
                           const engine::Image& game) {
        ASSERT_FALSE(game.empty());
        ASSERT_FALSE(screen.empty());
        EXPECT_LT(differences(screen, window.x + x, window.y + y, game), game.width * game.height / 100);
        if (x > 0) {
            EXPECT_TRUE(isBlack(screen, window.x + x / 2, window.y + window.height / 2));
            EXPECT_TRUE(isBlack(screen, window.x + window.width - x / 2 - 1, window.y + window.height / 2));
        }
        if (y > 0) {
            EXPECT_TRUE(isBlack(screen, window.x + window.width / 2, window.y + y / 2));
            EXPECT_TRUE(isBlack(screen, window.x + window.width / 2, window.y + window.height - y / 2 - 1));
        }
    }
    // The message box that asks, or 0.
    Window questionBox() { return findWindow("Quit Quimbletoft?"); }
    // Clicks the box's "Quit", the left one of its two buttons.
    void clickQuit(Window box) {
        const Geometry g = geometry(box);
        tap(g.x + g.width / 4, g.y + g.height * 72 / 100);
    }
    // Clicks the box's "Keep playing", the right one of its two buttons.
    void clickKeepPlaying(Window box) {
        const Geometry g = geometry(box);
        tap(g.x + g.width * 3 / 4, g.y + g.height * 72 / 100);
    }
    size_t questionsAsked() {
        const std::string log = logFile();
        size_t n = 0;
        for (size_t at = log.find("asked whether to quit"); at != std::string::npos;
             at = log.find("asked whether to quit", at + 1))
            ++n;
        return n;
    }
    // Holds Ctrl+Alt+Q for longer than the two seconds it takes.
    void holdParentKeys() {
        ASSERT_TRUE(xdotool("keydown ctrl+alt+q sleep 2.6 keyup ctrl+alt+q"));
        frames();
    }
};

TEST_F(XvfbWindow, WithoutAWindowManagerF11FillsTheScreenLetterboxed) {
    startX(1280, 1024, false);
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    const Geometry windowed{128, 128, 1024, 768};
    EXPECT_EQ(geometry(m_window), windowed);

    // The window shows the paw coin as its icon.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_ICON", False), 0, 2, False, XA_CARDINAL,
                       &type, &format, &count, &after, &data);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(reinterpret_cast<unsigned long*>(data)[0], 64u);
    EXPECT_EQ(reinterpret_cast<unsigned long*>(data)[1], 64u);
    XFree(data);

    // In its own window the picture is the whole window.
    ASSERT_TRUE(xdotool("mousemove 600 600"));  // the keyboard follows the pointer without a window manager
    expectLetterboxed(screen("windowed"), windowed, 0, 0, screenshot());

    // Full screen: the whole screen, the 1280 x 960 picture between bars of 32 pixels.
    ASSERT_TRUE(xdotool("key F11"));
    const Geometry full{0, 0, 1280, 1024};
    ASSERT_TRUE(waitForGeometry(m_window, full)) << geometry(m_window);
    engine::Image game = screenshot();
    EXPECT_EQ(game.width, 1280);
    EXPECT_EQ(game.height, 960);
    expectLetterboxed(screen("fullscreen"), full, 0, 32, game);

    // A tap on the splash's play button (538, 203) lands on it.
    tap(538 * 1.25, 32 + (768 - 203) * 1.25);
    ASSERT_TRUE(waitFor([&] { return hasScene("HelloWorld"); }, 20)) << "the tap missed the play button";

    // Hidden and shown again, the window is still full screen and taps still land.
    ASSERT_TRUE(xdotool("windowunmap --sync " + std::to_string(m_window)));
    frames();
    ASSERT_TRUE(xdotool("windowmap --sync " + std::to_string(m_window)));
    frames();
    EXPECT_EQ(geometry(m_window), full);
    const size_t clicks = countOf("audio", "name", "other button.mp3");
    tap(80 * 1.25, 32 + (768 - 160) * 1.25);  // the settings button
    EXPECT_TRUE(waitFor([&] { return countOf("audio", "name", "other button.mp3") > clicks; }, 20));
    const engine::Image shown = screen("shown-again");
    EXPECT_TRUE(isBlack(shown, 640, 10));
    EXPECT_FALSE(isBlack(shown, 640, 500));

    // And F11 puts the window back where it was.
    ASSERT_TRUE(xdotool("key F11"));
    EXPECT_TRUE(waitForGeometry(m_window, windowed)) << geometry(m_window);
}

TEST_F(XvfbWindow, WithAWindowManagerAnyShapeAndFullScreenKeepThePicturesShape) {
    startX(1600, 900, true);
    ASSERT_NO_FATAL_FAILURE(startPlayer());

    // A wide, low window: a 667 x 500 picture in the middle.
    ASSERT_TRUE(xdotool("windowsize --sync " + std::to_string(m_window) + " 1200 500"));
    ASSERT_TRUE(waitFor([&] { return geometry(m_window).width == 1200 && geometry(m_window).height == 500; }, 20));
    frames();
    const Geometry wide = geometry(m_window);
    engine::Image game = screenshot();
    EXPECT_EQ(game.width, 667);
    EXPECT_EQ(game.height, 500);
    expectLetterboxed(screen("wide"), wide, 266, 0, game);

    // Full screen through the window manager: a 1200 x 900 picture between bars of 200.
    ASSERT_TRUE(xdotool("key F11"));
    const Geometry full{0, 0, 1600, 900};
    ASSERT_TRUE(waitForGeometry(m_window, full)) << geometry(m_window);
    frames();
    game = screenshot();
    EXPECT_EQ(game.width, 1200);
    expectLetterboxed(screen("fullscreen"), full, 200, 0, game);
    const double s = 900.0 / 768.0;
    tap(200 + 538 * s, (768 - 203) * s);
    ASSERT_TRUE(waitFor([&] { return hasScene("HelloWorld"); }, 20)) << "the tap missed the play button";

    // Minimised and back, hidden and shown: still full screen.
    ASSERT_TRUE(xdotool("windowminimize --sync " + std::to_string(m_window)));
    frames();
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(m_window)));
    EXPECT_TRUE(waitForGeometry(m_window, full)) << geometry(m_window);
    ASSERT_TRUE(xdotool("windowunmap --sync " + std::to_string(m_window)));
    ASSERT_TRUE(xdotool("windowmap --sync " + std::to_string(m_window)));
    EXPECT_TRUE(waitForGeometry(m_window, full)) << geometry(m_window);
    const engine::Image shown = screen("shown-again");
    EXPECT_TRUE(isBlack(shown, 100, 450));
    EXPECT_FALSE(isBlack(shown, 800, 450));

    // The back key on the main menu asks; Escape is "Keep playing".
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(m_window) + " key Escape"));
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    EXPECT_TRUE(xdotool("windowactivate --sync " + std::to_string(questionBox()) + " key Escape"));
    ASSERT_TRUE(waitFor([&] { return questionBox() == 0; }, 20));
    frames();
    EXPECT_TRUE(m_player->running());
    EXPECT_NE(logFile().find("asked whether to quit: Keep playing"), std::string::npos);

    // The close button asks too, and "Quit" quits.
    askToClose(m_window);
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    clickQuit(questionBox());
    const Exit e = m_player->wait(30);
    EXPECT_EQ(e.status, 0);
    EXPECT_NE(logFile().find("asked whether to quit: Quit"), std::string::npos);
}

TEST_F(XvfbWindow, KioskKeepsTheChildInAndLetsTheParentOut) {
    startX(1280, 1024, true);
    ASSERT_NO_FATAL_FAILURE(startPlayer({"--kiosk"}));
    EXPECT_TRUE(waitForGeometry(m_window, {0, 0, 1280, 1024})) << geometry(m_window);

    // The keyboard is the game's: nobody else can take it.
    EXPECT_EQ(XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);

    // Alt+F4, the close button, the back key and F11 change nothing.
    ASSERT_TRUE(xdotool("key alt+F4"));
    askToClose(m_window);
    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(xdotool("key F11"));
    frames();
    frames();
    EXPECT_TRUE(m_player->running());
    EXPECT_EQ(questionBox(), 0u);
    EXPECT_EQ(geometry(m_window), (Geometry{0, 0, 1280, 1024}));
    const std::string log = logFile();
    EXPECT_NE(log.find("kiosk mode: closing the window is refused"), std::string::npos);
    EXPECT_NE(log.find("kiosk mode: the back key does not leave the game"), std::string::npos);

    // The parent's keys, held: the question; Enter is "Keep playing".
    holdParentKeys();
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(questionBox()) + " key Return"));
    ASSERT_TRUE(waitFor([&] { return questionBox() == 0; }, 20));
    frames();
    EXPECT_TRUE(m_player->running());
    // The game has the keyboard again.
    EXPECT_EQ(XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);

    holdParentKeys();
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    clickQuit(questionBox());
    EXPECT_EQ(m_player->wait(30).status, 0);
}

TEST_F(XvfbWindow, WithoutAWindowManagerTheQuestionTakesTheKeyboard) {
    startX(1280, 1024, false);
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    ASSERT_TRUE(xdotool("mousemove 600 600"));  // the keyboard follows the pointer without a window manager
    tap(128 + 538, 128 + 768 - 203);            // the splash's play button
    ASSERT_TRUE(waitFor([&] { return hasScene("HelloWorld"); }, 20)) << "the tap missed the play button";
    frames();

    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    const Window box = questionBox();
    EXPECT_TRUE(waitFor([&] { return focus() == box; }, 20)) << "the question has not got the keyboard";
    // Two Escapes that reach the game's window all the same while the question is open,
    // then "Keep playing": the game goes on and asks nothing more.
    ASSERT_TRUE(xdotool("key --window " + std::to_string(m_window) + " Escape Escape"));
    frames();
    clickKeepPlaying(box);
    ASSERT_TRUE(waitFor([&] { return questionBox() == 0; }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(questionBox(), 0u) << "a queued Escape asked again";
    EXPECT_TRUE(m_player->running());
    EXPECT_EQ(questionsAsked(), 1u);
    EXPECT_NE(logFile().find("asked whether to quit: Keep playing"), std::string::npos);

    // The game has the keyboard again; the next question answers Enter.
    EXPECT_TRUE(waitFor([&] { return focus() == m_window; }, 20));
    ASSERT_TRUE(xdotool("key Escape"));
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    EXPECT_TRUE(waitFor([&] { return focus() == questionBox(); }, 20));
    ASSERT_TRUE(xdotool("key Return"));
    ASSERT_TRUE(waitFor([&] { return questionBox() == 0; }, 20)) << "Enter did not answer";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(questionBox(), 0u);
    EXPECT_TRUE(m_player->running());
    EXPECT_EQ(questionsAsked(), 2u);
}

TEST_F(XvfbWindow, TheFirstWindowFitsALaptopScreen) {
    // Without a window manager: the whole 1280 x 720 screen, the window of the picture's shape.
    startX(1280, 720, false);
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    EXPECT_EQ(geometry(m_window), (Geometry{160, 0, 960, 720}));
    const engine::Image game = screenshot();
    EXPECT_EQ(game.width, 960);
    expectLetterboxed(screen("fitted-bare"), {160, 0, 960, 720}, 0, 0, game);
}

TEST_F(XvfbWindow, WithAWindowManagerTheFirstWindowAndItsFrameFitAboveAPanel) {
    startX(1280, 720, true);
    // A panel along the bottom, 40 pixels high, that windows must leave free.
    const Window panel = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 680, 1280, 40, 0, 0, 0);
    const Atom type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(m_display, panel, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                    1);
    const long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1279};
    XChangeProperty(m_display, panel, XInternAtom(m_display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = 0;
    hints.y = 680;
    XSetWMNormalHints(m_display, panel, &hints);
    XMapWindow(m_display, panel);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    ASSERT_NO_FATAL_FAILURE(startPlayer());
    frames();
    const Geometry frame = geometry(frameOf(m_window));
    const Geometry inside = geometry(m_window);
    EXPECT_GE(frame.x, 0) << frame;
    EXPECT_GE(frame.y, 0) << frame;
    EXPECT_LE(frame.x + frame.width, 1280) << frame;
    EXPECT_LE(frame.y + frame.height, 680) << frame << ": under the panel";
    EXPECT_GT(frame.height, inside.height) << "the title bar is part of the frame";
    EXPECT_NEAR(inside.width * 3.0 / 4.0, inside.height, 1.0) << inside;
    EXPECT_GT(inside.height, 600) << "as large as fits: " << inside;
    screen("fitted-framed");
}

// Whether `now` is far brighter than the pixel `before`: the flash, at any point of its fading.
bool brighter(const std::array<uint8_t, 3>& now, const engine::Image& before, int x, int y) {
    const uint8_t* b = before.at(x, y);
    for (int i = 0; i < 3; ++i) {
        if (now[i] < 250 && now[i] < b[i] + 40) return false;
    }
    return true;
}

TEST_F(XvfbWindow, AScreenshotBlinksThePicturesBorder) {
    startX(1280, 1024, false);
    ASSERT_NO_FATAL_FAILURE(startPlayer());
    ASSERT_TRUE(xdotool("mousemove 600 600"));
    const Geometry window{128, 128, 1024, 768};
    ASSERT_EQ(geometry(m_window), window);
    const engine::Image before = screen("before-flash");
    ASSERT_TRUE(xdotool("key F12"));
    // The blink lasts half a second: catch it while it is up, on the left edge and the top
    // edge of the picture, and never in its middle nor outside the window.
    const std::pair<int, int> left{window.x + 2, window.y + 384}, top{window.x + 512, window.y + 2},
        middle{window.x + 512, window.y + 384}, outside{10, 10};
    auto lit = [&](std::pair<int, int> p) {
        return brighter(screenPixel(p.first, p.second), before, p.first, p.second);
    };
    bool seen = false;
    for (int i = 0; i < 400 && !seen; ++i) {
        seen = lit(left) && lit(top);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seen) << "no bright border seen";
    EXPECT_FALSE(lit(middle)) << "only the picture's border";
    EXPECT_FALSE(lit(outside)) << "nothing outside the window";
    screen("flash", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const engine::Image after = screen("after-flash");
    EXPECT_FALSE(isWhite(after, window.x + 2, window.y + 384));
    EXPECT_LT(differences(after, 0, 0, before), before.width * before.height / 100) << "the border is gone again";
    // The saved file is the game's picture only.
    std::vector<fs::path> shots = screenshots(m_dir / "out");
    ASSERT_EQ(shots.size(), 1u);
    const engine::Image shot = engine::loadPng(shots[0].string());
    ASSERT_EQ(shot.width, 1024);
    EXPECT_FALSE(isWhite(shot, 2, 384));
}

TEST_F(XvfbWindow, KioskWithoutAWindowManagerFillsTheScreenAndKeepsTheKeyboard) {
    startX(1024, 600, false);
    ASSERT_NO_FATAL_FAILURE(startPlayer({"--kiosk"}));
    ASSERT_TRUE(waitForGeometry(m_window, {0, 0, 1024, 600})) << geometry(m_window);
    EXPECT_EQ(XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);
    // A netbook screen: an 800 x 600 picture between bars of 112.
    const engine::Image game = screenshot();
    EXPECT_EQ(game.width, 800);
    expectLetterboxed(screen("kiosk"), {0, 0, 1024, 600}, 112, 0, game);
    tap(112 + 538 * 600.0 / 768, (768 - 203) * 600.0 / 768);
    EXPECT_TRUE(waitFor([&] { return hasScene("HelloWorld"); }, 20)) << "the tap missed the play button";

    // The parent's question takes the keyboard on a bare X server too: Enter answers it.
    holdParentKeys();
    ASSERT_TRUE(waitFor([&] { return questionBox() != 0; }, 20)) << "no question";
    EXPECT_TRUE(waitFor([&] { return focus() == questionBox(); }, 20)) << "the question has not got the keyboard";
    ASSERT_TRUE(xdotool("key Return"));
    ASSERT_TRUE(waitFor([&] { return questionBox() == 0; }, 20)) << "Enter did not answer";
    frames();
    EXPECT_TRUE(m_player->running());
    EXPECT_EQ(XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              AlreadyGrabbed);
}

}  // namespace
}  // namespace playertest
