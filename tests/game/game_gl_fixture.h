// A game test on the GL renderer: a hidden 1024 x 768 window with a GL ES 2 context, and the
// director drawing through it, around any game fixture.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include <engine/director.h>
#include <engine/gl_window.h>
#include <engine/renderer.h>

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

}  // namespace qt_test
