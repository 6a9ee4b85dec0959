// A game test drawn by the GL renderer into a hidden window, for tests that look at real
// pixels: WithGl<F> puts any game fixture F (GameTest or one built on it) on the GL renderer.
#pragma once

#include <SDL.h>

#include <memory>

#include <engine/director.h>
#include <engine/gl_window.h>

#include "game_fixture.h"

namespace qt_test {

template <class Fixture>
class WithGl : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        engine::WindowSettings settings;
        settings.hidden = true;
        window = engine::GlWindow::create(settings);
        ASSERT_NE(window, nullptr);
        engine::Director::instance().setRenderer(engine::createGlesRenderer());
    }
    void TearDown() override {
        Fixture::TearDown();
        // The GL renderer goes while its context is still there.
        engine::Director::instance().setRenderer(engine::createNullRenderer());
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<engine::GlWindow> window;
};

// The running game of GameTest on the GL renderer.
using GlGameTest = WithGl<GameTest>;

}  // namespace qt_test
