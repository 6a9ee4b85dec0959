// The bath's paint canvas on the GL renderer, checked on its pixels against a canvas stamped
// by hand, one brush stamp at a time, with the engine's plain drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <engine/director.h>
#include <engine/image.h>
#include <engine/render_texture.h>
#include <engine/sprite.h>

#include "bath/Bath.h"
#include "gl_game_fixture.h"
#include "shell/Screens.h"

namespace qt_test {
namespace {

class BathCanvasGlTest : public GlGameTest {
protected:
    void SetUp() override {
        GlGameTest::SetUp();
        if (HasFatalFailure()) return;
        startGame();
        ASSERT_TRUE(quimbletoft::switchTo(quimbletoft::ScreenClass::Level3_Dog_Bath));
        frames(1);
        press("cream1Item");
        before = canvas();
    }
    quimbletoft::Bath& bath() const { return *static_cast<quimbletoft::Bath*>(screen()); }
    engine::Image canvas() const { return bath().paintCanvas->readImage(); }

    // An opaque canvas of the same size with the brush stamped at each point, one pass each.
    static engine::Image stampedByHand(const std::vector<engine::Vec2>& stamps) {
        auto reference = engine::RenderTexture::create(1024, 768);
        reference->beginWithClear({0, 0, 0, 1});
        reference->end();
        auto brush = engine::Sprite::create("Accesory_Color_Show.png");
        brush->setBlendFunc({engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha});
        for (engine::Vec2 at : stamps) {
            brush->setPosition(at);
            reference->begin();
            reference->setColorMask({false, false, false, true});
            reference->drawNode(*brush);
            reference->end();
        }
        return reference->readImage();
    }

    // Stamp points one unit apart from `from` towards `to`, `to` itself left out.
    static void path(engine::Vec2 from, engine::Vec2 to, std::vector<engine::Vec2>& out) {
        const float d = from.distance(to);
        for (int i = 0; static_cast<float>(i) < d; ++i) out.push_back(from + (to - from) * (static_cast<float>(i) / d));
    }

    // Pixels whose alpha differs from the reference by more than one step per stamp covering
    // them (the rounding a one-pass stroke may add), or whose colour changed at all.
    static int mismatches(const engine::Image& got, const engine::Image& reference, const engine::Image& colours,
                          const std::vector<engine::Vec2>& stamps) {
        int bad = 0;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                int covering = 0;
                for (engine::Vec2 s : stamps)
                    if (std::abs(x + 0.5f - s.x) <= 25 && std::abs(768 - y - 0.5f - s.y) <= 25) ++covering;
                const uint8_t* g = got.at(x, y);
                const uint8_t* c = colours.at(x, y);
                if (std::abs(g[3] - reference.at(x, y)[3]) > covering || g[0] != c[0] || g[1] != c[1] || g[2] != c[2])
                    ++bad;
            }
        return bad;
    }

    static int openPixels(const engine::Image& image) {
        int open = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) open += image.at(x, y)[3] < 255;
        return open;
    }

    engine::Image before;
};

TEST_F(BathCanvasGlTest, StrokeOpensTheCanvasAlongItsPathWithTheBrushFootprintButNotAtItsLastPoint) {
    const engine::Vec2 a{400, 300}, b{480, 330}, c{520, 400};
    ASSERT_EQ(openPixels(before), 0);
    down(a);
    move(b);
    move(c);
    up(c);
    const engine::Image got = canvas();
    std::vector<engine::Vec2> stamps;
    path(a, b, stamps);
    path(b, c, stamps);
    EXPECT_EQ(mismatches(got, stampedByHand(stamps), before, stamps), 0);
    EXPECT_GT(openPixels(got), 48 * 48);

    // Stamping the last point too would open more.
    stamps.push_back(c);
    EXPECT_GT(openPixels(stampedByHand(stamps)), openPixels(got));
}

TEST_F(BathCanvasGlTest, MovesOfOneUnitOrLessStampNothingUntilTheyAddUp) {
    const engine::Vec2 a{600, 300};
    down(a);
    move({600.6f, 300});
    move({601, 300});
    EXPECT_EQ(openPixels(canvas()), 0);
    move({601.5f, 300});
    std::vector<engine::Vec2> stamps;
    path(a, {601.5f, 300}, stamps);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(mismatches(canvas(), stampedByHand(stamps), before, stamps), 0);
    up({601.5f, 300});
}

TEST_F(BathCanvasGlTest, NextSnapshotClosesTheRubbedPlaces) {
    down({300, 200});
    move({700, 500});
    up({700, 500});
    ASSERT_GT(openPixels(canvas()), 0);
    press("cream2Item");
    EXPECT_EQ(openPixels(canvas()), 0);
}

}  // namespace
}  // namespace qt_test
