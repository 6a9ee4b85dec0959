// The windowed player's input and lifecycle on the offscreen driver: the mouse is finger 0,
// touchscreen fingers get their own ids, Escape and the Android back key are the back key,
// losing focus or minimising is the background, F12 writes a screenshot. In a window of
// another shape the picture is letterboxed and touches follow it; leaving is asked first,
// and kiosk mode refuses every way out but the parent's keys held for two seconds.
#include <gtest/gtest.h>

#include <optional>

#include "bridge/JavaClasses.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/java.h"
#include "engine/platform.h"
#include "player_fixture.h"
#include "window_player.h"

namespace playertest {
namespace {
using engine::TouchPhase;

class WindowPlayerTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        configure();
        ASSERT_TRUE(m_host.install(m_options, false, nullptr)) << m_host.error();
        engine::WindowSettings w;
        w.vsync = false;
        w.width = m_windowWidth;
        w.height = m_windowHeight;
        ASSERT_TRUE(m_host.openWindow(w)) << m_host.error();
        m_player = std::make_unique<player::WindowPlayer>(m_host, testHooks(m_seen), m_mode);
        m_player->start();
        m_player->frame(1.0 / 60.0);
        // A question is answered as the test says, and remembered.
        engine::setQuestionPresenter([this](const engine::Question& q) {
            m_questions.push_back(q);
            return m_answer;
        });
    }
    void TearDown() override {
        m_player.reset();
        m_host.shutdown();
        HostFixture::TearDown();
    }
    // Changes the window size or the mode before the window opens.
    virtual void configure() {}
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        EXPECT_TRUE(m_player->handleEvent(e));
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(m_player->handleEvent(e));
    }
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        m_player->handleEvent(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        EXPECT_TRUE(m_player->handleEvent(e));
    }

    player::Host m_host;
    std::unique_ptr<player::WindowPlayer> m_player;
    int m_windowWidth = 1024;
    int m_windowHeight = 768;
    player::WindowMode m_mode;
    std::vector<engine::Question> m_questions;
    std::optional<size_t> m_answer;
};

TEST_F(WindowPlayerTest, MouseIsOneFingerAndSynthesisedClicksAreIgnored) {
    mouse(SDL_MOUSEBUTTONDOWN, 150, 700);
    mouse(SDL_MOUSEMOTION, 160, 690);
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);  // a touchscreen's copy as a click
    mouse(SDL_MOUSEBUTTONUP, 170, 680);
    mouse(SDL_MOUSEMOTION, 500, 500);  // no button held: no touch
    // Input waits for the next frame.
    EXPECT_TRUE(m_seen.touches.empty());
    m_player->frame(1.0 / 60.0);
    ASSERT_EQ(m_seen.touches.size(), 3u);
    EXPECT_EQ(m_seen.touches[0].first, TouchPhase::Began);
    EXPECT_NEAR(m_seen.touches[0].second.x, 150, 1e-3);
    EXPECT_NEAR(m_seen.touches[0].second.y, 768 - 700, 1e-3);
    EXPECT_EQ(m_seen.touches[1].first, TouchPhase::Moved);
    EXPECT_NEAR(m_seen.touches[1].second.y, 768 - 690, 1e-3);
    EXPECT_EQ(m_seen.touches[2].first, TouchPhase::Ended);
    EXPECT_NEAR(m_seen.touches[2].second.x, 170, 1e-3);
}

TEST_F(WindowPlayerTest, TouchscreenFingersAreTouches) {
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 78, 0.1f, 0.1f);  // never went down
    m_player->frame(1.0 / 60.0);
    ASSERT_EQ(m_seen.touches.size(), 3u);
    EXPECT_EQ(m_seen.touches[0].first, TouchPhase::Began);
    EXPECT_NEAR(m_seen.touches[0].second.x, 512, 1e-3);
    EXPECT_NEAR(m_seen.touches[0].second.y, 576, 1e-3);
    EXPECT_EQ(m_seen.touches[2].first, TouchPhase::Ended);
    EXPECT_NEAR(m_seen.touches[2].second.y, 384, 1e-3);
}

TEST_F(WindowPlayerTest, EscapeAndAndroidBackAreTheBackKey) {
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_a);
    m_player->frame(1.0 / 60.0);
    EXPECT_EQ(m_seen.backKeys, 2);
}

TEST_F(WindowPlayerTest, LosingFocusIsTheBackgroundOnce) {
    mouse(SDL_MOUSEBUTTONDOWN, 150, 700);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(m_player->inBackground());
    EXPECT_EQ(m_seen.backgrounds, 1);
    const uint64_t frames = engine::Director::instance().frameCount();
    m_player->frame(1.0 / 60.0);
    EXPECT_EQ(engine::Director::instance().frameCount(), frames);

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(m_player->inBackground());
    EXPECT_EQ(m_seen.foregrounds, 1);
    m_player->frame(1.0 / 60.0);
    // The finger held when the window went away was cancelled, not left hanging.
    ASSERT_EQ(m_seen.touches.size(), 2u);
    EXPECT_EQ(m_seen.touches[0].first, TouchPhase::Began);
    EXPECT_EQ(m_seen.touches[1].first, TouchPhase::Cancelled);
}

TEST_F(WindowPlayerTest, SdlsQuitStopsThePlayerWithoutAsking) {
    // A signal or the session ending: nobody is there to answer.
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_FALSE(m_player->handleEvent(e));
    EXPECT_TRUE(m_questions.empty());
}

TEST_F(WindowPlayerTest, LeavingIsAskedWithKeepPlayingAsTheDefault) {
    struct Case {
        const char* name;
        bool closeButton;  // else the game's back key
        std::optional<size_t> answer;
        bool quits;
    };
    const Case cases[] = {
        {"back key, Quit", false, 0, true},
        {"back key, Keep playing", false, 1, false},
        {"back key, nobody can be asked", false, std::nullopt, false},
        {"close button, Keep playing", true, 1, false},
        {"close button, Quit", true, 0, true},
        {"close button, nobody can be asked", true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.clear();
        m_answer = c.answer;
        mouse(SDL_MOUSEBUTTONDOWN, 150, 700);  // a finger held while the box is up
        bool goesOn = true;
        if (c.closeButton) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            goesOn = m_player->handleEvent(e);
        } else {
            goesOn = !m_player->requestQuit(player::QuitRequest::BackKey);
        }
        EXPECT_EQ(goesOn, !c.quits);
        EXPECT_EQ(m_player->quitting(), c.quits);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].buttons, (std::vector<std::string>{"Quit", "Keep playing"}));
        EXPECT_EQ(m_questions[0].buttons[m_questions[0].defaultButton], "Keep playing");
        // The box took the pointer: the held finger is cancelled, not left down.
        m_seen.touches.clear();
        m_player->frame(1.0 / 60.0);
        ASSERT_FALSE(m_seen.touches.empty());
        EXPECT_EQ(m_seen.touches.back().first, TouchPhase::Cancelled);
        if (c.quits) {
            m_player.reset();
            m_player = std::make_unique<player::WindowPlayer>(m_host, testHooks(m_seen), m_mode);
        }
    }
}

TEST_F(WindowPlayerTest, KeysPressedWhileAskedNeverReachTheGame) {
    // An impatient child presses Escape twice and taps the game while the question is open;
    // then "Keep playing".
    engine::setQuestionPresenter([this](const engine::Question& q) -> std::optional<size_t> {
        m_questions.push_back(q);
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP, SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 150;
        click.button.y = 700;
        SDL_PushEvent(&click);
        return 1;
    });
    EXPECT_FALSE(m_player->requestQuit(player::QuitRequest::BackKey));
    for (int i = 0; i < 5; ++i) {
        for (SDL_Event e; SDL_PollEvent(&e);) m_player->handleEvent(e);
        m_player->frame(1.0 / 60.0);
    }
    EXPECT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_seen.backKeys, 0);
    EXPECT_TRUE(m_seen.touches.empty());
    // Keys after the question are the game's again.
    key(SDLK_ESCAPE);
    m_player->frame(1.0 / 60.0);
    EXPECT_EQ(m_seen.backKeys, 1);
}

TEST_F(WindowPlayerTest, ScreenshotsGoToThePicturesFolderWithoutOut) {
    // The fixture gives --out; a player without it writes into the pictures folder.
    m_player.reset();
    m_host.shutdown();
    m_options.outDir.reset();
    m_seen = {};
    ASSERT_TRUE(m_host.install(m_options, false, nullptr)) << m_host.error();
    engine::WindowSettings w;
    w.vsync = false;
    ASSERT_TRUE(m_host.openWindow(w));
    m_player = std::make_unique<player::WindowPlayer>(m_host, testHooks(m_seen));
    m_player->start();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "pictures" / "Quimbletoft")) << "made only when needed";
    key(SDLK_F12);
    m_player->frame(1.0 / 60.0);
    const std::filesystem::path shot = m_player->lastScreenshot();
    EXPECT_EQ(shot.parent_path(), m_dir / "pictures" / "Quimbletoft" / "Screenshots");
    EXPECT_EQ(shot.filename().string().rfind("quimbletoft-screenshot-", 0), 0u) << shot;
    EXPECT_EQ(engine::loadPng(shot.string()).width, 1024);
}

// A wide window: the 4:3 picture is 800 x 600 in the middle, with bars of 200 pixels.
class LetterboxTest : public WindowPlayerTest {
protected:
    void configure() override {
        m_windowWidth = 1200;
        m_windowHeight = 600;
    }
};

TEST_F(LetterboxTest, PictureKeepsItsShapeInTheMiddle) {
    EXPECT_EQ(m_player->box().x, 200);
    EXPECT_EQ(m_player->box().y, 0);
    EXPECT_EQ(m_player->box().width, 800);
    EXPECT_EQ(m_player->box().height, 600);
    EXPECT_EQ(engine::Director::instance().winSize(), (engine::Size{1024, 768}))
        << "the game still sees its design size";

    m_player->frame(1.0 / 60.0);
    const engine::Image screen = m_host.letterbox()->readWindow();
    ASSERT_EQ(screen.width, 1200);
    ASSERT_EQ(screen.height, 600);
    auto at = [&](int x, int yFromBottom) { return screen.at(x, screen.height - 1 - yFromBottom); };
    // The red square (design 100..200 x 50..150) lands scaled by one factor, as a square.
    for (const auto& [x, y] : {std::pair{200 + 80, 42}, {200 + 154, 115}, {200 + 117, 78}}) {
        EXPECT_GT(at(x, y)[0], 250) << x << "," << y;
        EXPECT_LT(at(x, y)[1], 5) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{200 + 76, 78}, {200 + 158, 78}, {200 + 117, 36}, {200 + 117, 120}}) {
        EXPECT_LT(at(x, y)[0], 5) << "outside the square " << x << "," << y;
    }
    // The bars are black; so is the picture's own black background, which is drawn too.
    EXPECT_LT(at(10, 300)[0] + at(1190, 300)[0], 5);

    // A screenshot holds the game's picture only.
    key(SDLK_F12);
    m_player->frame(1.0 / 60.0);
    const engine::Image shot = engine::loadPng(m_player->lastScreenshot());
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 600);
    EXPECT_GT(shot.at(117, 599 - 78)[0], 250);
}

TEST_F(LetterboxTest, TouchesFollowThePictureAndTheBarsAreNotTheGame) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 300);  // on the left bar: no touch
    mouse(SDL_MOUSEBUTTONUP, 100, 300);
    mouse(SDL_MOUSEBUTTONDOWN, 200 + 400, 150);  // the picture's centre x, a quarter from the top
    mouse(SDL_MOUSEMOTION, 50, 700);             // slides off over the bar and the bottom
    mouse(SDL_MOUSEBUTTONUP, 1150, -20);
    finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f);  // on a bar
    finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 6, 0.5f, 0.5f);
    m_player->frame(1.0 / 60.0);
    const std::vector<SeenTouch> expected = {
        {TouchPhase::Began, {512, 576}},  {TouchPhase::Moved, {0, 0}},  // held at the picture's edge
        {TouchPhase::Ended, {1024, 768}}, {TouchPhase::Began, {512, 384}}, {TouchPhase::Ended, {512, 384}},
    };
    expectTouches(m_seen, expected);
}

// The window's own buffer as last shown, with the flash drawn over the frame (the renderer's
// read-backs give the frame it keeps for drawing only what changed, which never has it).
engine::Image shownWindow(int width, int height) {
    using GetInteger = void (*)(unsigned, int*);
    using BindFramebuffer = void (*)(unsigned, unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    constexpr unsigned kFramebuffer = 0x8D40, kFramebufferBinding = 0x8CA6, kRgba = 0x1908, kUnsignedByte = 0x1401;
    const auto getInteger = reinterpret_cast<GetInteger>(SDL_GL_GetProcAddress("glGetIntegerv"));
    const auto bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    const auto read = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    engine::Image image = engine::Image::blank(width, height);
    if (!getInteger || !bind || !read) return image;
    int bound = 0;
    getInteger(kFramebufferBinding, &bound);
    bind(kFramebuffer, 0);
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    read(0, 0, width, height, kRgba, kUnsignedByte, rows.data());
    bind(kFramebuffer, static_cast<unsigned>(bound));
    for (int y = 0; y < height; ++y) {
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * width * 4, width * 4, image.at(0, y));
    }
    return image;
}

// Whether the pixel (window pixels, y down) is the flash's white.
bool isWhite(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

TEST_F(LetterboxTest, ASavedPictureBlinksThePicturesBorderButNotTheFile) {
    struct Case {
        const char* name;
        bool share;  // else F12
    };
    for (const Case c : {Case{"F12", false}, Case{"a shared picture", true}}) {
        SCOPED_TRACE(c.name);
        if (c.share) {
            ASSERT_TRUE(engine::savePng(engine::Image::blank(8, 8), (m_dir / "data" / "Image_Save.png").string()));
            engine::callStatic(quimbletoft::java::kBridgeClass, "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
                               {"Image_Save.png"});
        } else {
            key(SDLK_F12);
        }
        m_player->frame(1.0 / 60.0);
        ASSERT_TRUE(m_player->flashing());
        const engine::Image lit = shownWindow(1200, 600);
        // The picture is 800 x 600 between bars of 200: its edges are white, its middle and
        // the bars are not.
        for (const auto& [x, y] : {std::pair{201, 300}, {998, 300}, {600, 1}, {600, 598}}) {
            EXPECT_TRUE(isWhite(lit, x, y)) << x << "," << y;
        }
        EXPECT_FALSE(isWhite(lit, 600, 300));
        EXPECT_LT(lit.at(100, 300)[0], 5) << "the bars stay black";
        EXPECT_GT(lit.at(200 + 117, 599 - 78)[0], 250) << "the game's square is still drawn";
        if (!c.share) {
            // The file is the game's picture, without the flash.
            const engine::Image shot = engine::loadPng(m_player->lastScreenshot());
            ASSERT_EQ(shot.width, 800);
            EXPECT_LT(shot.at(1, 300)[0], 5);
            EXPECT_LT(shot.at(400, 1)[0], 5);
        }
        // Half a second later the border is gone.
        for (int i = 0; i < 40; ++i) m_player->frame(1.0 / 60.0);
        EXPECT_FALSE(m_player->flashing());
        const engine::Image after = shownWindow(1200, 600);
        EXPECT_LT(after.at(201, 300)[0], 5);
        EXPECT_LT(after.at(600, 1)[0], 5);
    }
}

TEST(LetterboxFit, EveryShapeOfWindow) {
    struct Case {
        int w, h;
        player::Letterbox box;
    };
    const Case cases[] = {
        {1024, 768, {0, 0, 1024, 768}},     {2048, 1536, {0, 0, 2048, 1536}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
        {1200, 600, {200, 0, 800, 600}},    {600, 1000, {0, 275, 600, 450}},
        {1025, 768, {0, 0, 1024, 768}},     {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const player::Letterbox box = player::fitLetterbox(c.w, c.h, {1024, 768});
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

class KioskTest : public WindowPlayerTest {
protected:
    void configure() override { m_mode.kiosk = true; }
    void holdParentKeys(double seconds) {
        key(SDLK_q, KMOD_LCTRL | KMOD_LALT);
        for (double t = 0; t < seconds; t += 0.25) m_player->frame(0.25);
    }
};

TEST_F(KioskTest, NoWayOutButTheParentsKeysHeld) {
    EXPECT_TRUE(m_player->isFullscreen());
    m_answer = 0;  // whoever is asked would say Quit
    // The game's back key, the close button (and so Alt+F4) and F11 change nothing.
    EXPECT_FALSE(m_player->requestQuit(player::QuitRequest::BackKey));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_TRUE(m_player->handleEvent(close));
    key(SDLK_F11);
    EXPECT_TRUE(m_player->isFullscreen());
    EXPECT_TRUE(m_questions.empty());

    // Ctrl+Alt+Q let go too early, or without Alt, asks nothing.
    holdParentKeys(1.5);
    key(SDLK_LALT, KMOD_LCTRL, SDL_KEYUP);
    for (int i = 0; i < 30; ++i) m_player->frame(0.1);
    key(SDLK_q, KMOD_LCTRL);
    for (int i = 0; i < 30; ++i) m_player->frame(0.1);
    EXPECT_TRUE(m_questions.empty());

    // Held for two seconds it asks; "Keep playing" goes on, "Quit" stops.
    m_answer = 1;
    holdParentKeys(2.0);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_FALSE(m_player->quitting());
    m_answer = 0;
    key(SDLK_q, KMOD_LCTRL | KMOD_LALT, SDL_KEYUP);
    // Held in real time: one slow frame of 2.5 s (a machine under load) is enough.
    key(SDLK_q, KMOD_LCTRL | KMOD_LALT);
    m_player->frame(2.5);
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_TRUE(m_player->quitting());
}

TEST_F(KioskTest, TheCursorHidesOnlyForATouchscreen) {
    m_player->noteTouchDevice(SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE);  // a touchpad
    EXPECT_FALSE(m_player->cursorHidden());
    m_player->noteTouchDevice(SDL_TOUCH_DEVICE_DIRECT);
    EXPECT_TRUE(m_player->cursorHidden());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(WindowPlayerTest, OutsideKioskModeATouchscreenKeepsTheCursor) {
    m_player->noteTouchDevice(SDL_TOUCH_DEVICE_DIRECT);
    EXPECT_FALSE(m_player->cursorHidden());
}

TEST_F(WindowPlayerTest, F12WritesAScreenshotOfTheNextFrame) {
    key(SDLK_F12);
    m_player->frame(1.0 / 60.0);
    ASSERT_FALSE(m_player->lastScreenshot().empty());
    const engine::Image img = engine::loadPng(m_player->lastScreenshot());
    ASSERT_EQ(img.width, 1024);
    const uint8_t* p = img.at(150, 767 - 100);
    EXPECT_GT(p[0], 250);
    EXPECT_LT(p[1], 5);
}

}  // namespace
}  // namespace playertest
