// The bath's paint canvas on the GL renderer, checked on its pixels against a canvas stamped
// by hand, one brush stamp at a time, with the engine's plain drawing; and against the scene it
// lies over, which it shows unchanged wherever it was not rubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <engine/director.h>
#include <engine/image.h>
#include <engine/render_texture.h>
#include <engine/sprite.h>

#include "bath/BathProfile.h"
#include "gl_game_fixture.h"
#include "shell/Screens.h"

namespace qt_test {
namespace {

using quimbletoft::BathProfile;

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
    // The bath's canvas, found by name as a reader of the scene's tree sees it.
    engine::Image canvas() const {
        auto* paintCanvas = dynamic_cast<engine::RenderTexture*>(find("paintCanvas"));
        if (paintCanvas == nullptr) throw std::runtime_error("no paintCanvas");
        return paintCanvas->readImage();
    }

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

// The running scene as it is drawn now, upright.
engine::Image drawnFrame(engine::Node& scene) {
    auto target = engine::RenderTexture::create(1024, 768);
    target->begin();
    target->drawNode(scene);
    target->end();
    return target->readImage();
}

// --- The canvas over the scene ------------------------------------------------------------

// While a cream is rubbed the canvas lies over the live pet and its dirt and pimples. Outside
// the rubbed places the child must see what lies under it: the frame with the canvas equals
// the frame without it and without the cream picture, which only the rubbing uncovers.
struct RubCase;
using RubParam = std::tuple<const RubCase*, const BathProfile*>;

class BathCanvasOverSceneGlTest : public GlGameTest, public ::testing::WithParamInterface<RubParam> {
public:
    using GameTest::press;
    using GameTest::stroke;
    using GameTest::wait;

    // A stroke over the dirt and pimples of both pets, and a short one over the belly.
    static constexpr engine::Vec2 kOverDirtFrom{430, 140}, kOverDirtTo{720, 420};
    static constexpr engine::Vec2 kShortFrom{560, 240}, kShortTo{620, 250};

    void rubOverTheDirt(const char* cream) {
        press(cream);
        stroke(kOverDirtFrom, kOverDirtTo, 12);
    }

protected:
    engine::Image render() { return drawnFrame(*running()); }

    // Pixels outside `rubbed` (design units) whose colour differs by more than one step.
    static int differingOutside(const engine::Image& a, const engine::Image& b, engine::Rect rubbed) {
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (rubbed.containsPoint({static_cast<float>(x) + 0.5f, 767.5f - static_cast<float>(y)})) continue;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > 1) {
                        ++count;
                        break;
                    }
            }
        return count;
    }
};

struct RubCase {
    const char* name;
    // What happens before the last cream is picked and rubbed.
    std::function<void(BathCanvasOverSceneGlTest&)> before;
    const char* lastCream;
};

const RubCase kRubCases[] = {
    {"FirstCream", [](BathCanvasOverSceneGlTest&) {}, "cream1Item"},
    {"SecondCreamOverUnrinsedDirt", [](BathCanvasOverSceneGlTest& t) { t.rubOverTheDirt("cream1Item"); }, "cream2Item"},
    {"SameCreamTwice", [](BathCanvasOverSceneGlTest& t) { t.rubOverTheDirt("cream2Item"); }, "cream2Item"},
    {"CreamAfterTheDirtWasRinsed",
     [](BathCanvasOverSceneGlTest& t) {
         t.rubOverTheDirt("cream1Item");
         t.press("showerItem");
         t.press("showerItem");  // rinsed: the dirt fades away for good
         t.wait(0.6);
     },
     "cream2Item"},
};

TEST_P(BathCanvasOverSceneGlTest, OutsideTheRubbedPlacesTheCanvasShowsTheSceneUnderIt) {
    const auto [rub, pet] = GetParam();
    startGame();
    ASSERT_TRUE(quimbletoft::switchTo(pet->screen));
    frames(1);
    rub->before(*this);
    press(rub->lastCream);
    stroke(kShortFrom, kShortTo, 3);
    frames(1);

    ASSERT_NE(find("paintCanvas"), nullptr);
    ASSERT_NE(find("creamMask"), nullptr);
    ASSERT_NE(find("dirtOverlay"), nullptr);
    engine::Node& canvas = *find("paintCanvas");
    engine::Node& creamMask = *find("creamMask");
    ASSERT_GT(canvas.zOrder(), find("dirtOverlay")->zOrder());  // the canvas lies over the live pet
    const engine::Image withCanvas = render();
    canvas.setVisible(false);
    creamMask.setVisible(false);
    const engine::Image under = render();
    canvas.setVisible(true);
    creamMask.setVisible(true);

    // The stamps' boxes: the brush is 48 units across.
    const engine::Rect rubbed{kShortFrom.x - 25, kShortFrom.y - 25, kShortTo.x - kShortFrom.x + 50,
                              kShortTo.y - kShortFrom.y + 50};
    const int differing = differingOutside(withCanvas, under, rubbed);
    EXPECT_EQ(differing, 0);
    if (differing != 0) {
        const std::string stem =
            std::string("bath-canvas-") + rub->name + "-" + std::string(quimbletoft::screenClassName(pet->screen));
        engine::savePng(withCanvas, stem + "-with.png");
        engine::savePng(under, stem + "-under.png");
        engine::Image marked = withCanvas;  // the differing pixels in magenta
        for (int y = 0; y < marked.height; ++y)
            for (int x = 0; x < marked.width; ++x) {
                uint8_t* m = marked.at(x, y);
                const uint8_t* u = under.at(x, y);
                if (std::abs(m[0] - u[0]) > 1 || std::abs(m[1] - u[1]) > 1 || std::abs(m[2] - u[2]) > 1) {
                    m[0] = m[2] = 255;
                    m[1] = 0;
                }
            }
        engine::savePng(marked, stem + "-differing.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Rubs, BathCanvasOverSceneGlTest,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                std::vector<const RubCase*> cases;
                                                for (const RubCase& c : kRubCases) cases.push_back(&c);
                                                return cases;
                                            }()),
                                            ::testing::Values(&quimbletoft::kPenguinBath, &quimbletoft::kPandaBath)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param)->name) + "_" +
                                    std::string(quimbletoft::screenClassName(std::get<1>(p.param)->screen));
                         });

// --- The nose drop ------------------------------------------------------------------------

// The tissue button grows a drop under the pet's nose: as drawn, its top meets the nose (the
// panda's black nose, the penguin's orange beak), not the face or the mouth below.
struct NoseCase {
    const BathProfile* pet;
    bool (*isNose)(const uint8_t* rgba);
};

const NoseCase kNoses[] = {
    {&quimbletoft::kPandaBath, [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; }},
    {&quimbletoft::kPenguinBath, [](const uint8_t* p) { return p[0] > 200 && p[1] > 100 && p[2] < 120; }},
};

class NoseDropGlTest : public GlGameTest, public ::testing::WithParamInterface<NoseCase> {};

TEST_P(NoseDropGlTest, TheGrownDropHangsFromTheNose) {
    startGame();
    ASSERT_TRUE(quimbletoft::switchTo(GetParam().pet->screen));
    frames(1);
    press("tissueItem");
    wait(1.1);  // grown to half size, then sunk into place
    ASSERT_NE(find("noseDrop"), nullptr);
    const engine::Rect drop = find("noseDrop")->boundingBox();
    const engine::Image frame = drawnFrame(*running());
    // Just above the drop's top, in the middle.
    const uint8_t* p = frame.at(static_cast<int>(drop.x + drop.width / 2), static_cast<int>(767 - (drop.maxY() + 2)));
    EXPECT_TRUE(GetParam().isNose(p)) << "colour " << int{p[0]} << ", " << int{p[1]} << ", " << int{p[2]};
    if (HasFailure())
        engine::savePng(frame, std::string("nose-drop-") +
                                   std::string(quimbletoft::screenClassName(GetParam().pet->screen)) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Pets, NoseDropGlTest, ::testing::ValuesIn(kNoses),
                         [](const auto& p) { return std::string(quimbletoft::screenClassName(p.param.pet->screen)); });

}  // namespace
}  // namespace qt_test
