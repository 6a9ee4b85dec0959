// The windowed player's input and lifecycle on the offscreen driver: the mouse is finger 0,
// touchscreen fingers get their own ids, Escape and the Android back key are the back key,
// losing focus or minimising is the background, F12 writes a screenshot.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/image.h"
#include "player_fixture.h"
#include "window_player.h"

namespace playertest {
namespace {
using engine::TouchPhase;

class WindowPlayerTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(m_host.install(m_options, false, nullptr)) << m_host.error();
        engine::WindowSettings w;
        w.vsync = false;
        ASSERT_TRUE(m_host.openWindow(w)) << m_host.error();
        m_player = std::make_unique<player::WindowPlayer>(m_host, testHooks(m_seen));
        m_player->start();
        m_player->frame(1.0 / 60.0);
    }
    void TearDown() override {
        m_player.reset();
        m_host.shutdown();
        HostFixture::TearDown();
    }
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
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        EXPECT_TRUE(m_player->handleEvent(e));
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        EXPECT_TRUE(m_player->handleEvent(e));
    }

    player::Host m_host;
    std::unique_ptr<player::WindowPlayer> m_player;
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

TEST_F(WindowPlayerTest, ClosingTheWindowStopsThePlayer) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_FALSE(m_player->handleEvent(e));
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
