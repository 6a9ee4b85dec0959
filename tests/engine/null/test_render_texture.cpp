// Render textures on the logic-only backend: new ones are transparent, stamp positions along
// a brush path, and the stroke eraser's bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Nothing is drawn before readImage(), so the bytes checked are the ones create() left. Unequal
// sides show up a swap of width and height, and each byte has to be zero, colour as well as alpha.
TEST_F(EngineFixture, NewRenderTextureIsTransparentOnTheLogicOnlyBackend) {
    const Image image = RenderTexture::create(33, 17)->readImage();
    ASSERT_EQ(image.width, 33);
    ASSERT_EQ(image.height, 17);
    for (uint8_t byte : image.pixels) ASSERT_EQ(byte, 0);
}

// Far wider than any stroke below: nothing is left out.
constexpr Rect kEverywhere{-1e6f, -1e6f, 2e6f, 2e6f};

// The number of stamps is the length rounded up. From (0,0) to (3,4) is 5 units, so five stamps
// step by (0.6, 0.8) and the end is left out, because the next move starts there and would stamp
// it twice. A length of 2.5 gives three, 0.5 gives one and 0 gives none.
TEST(StampPositions, OneUnitApartFromTheStartLeavingTheEndForTheNextMove) {
    struct Case {
        const char* name;
        Vec2 from, to;
        std::vector<Vec2> want;
    };
    const Case cases[] = {
        {"a whole distance", {0, 0}, {3, 4}, {{0, 0}, {0.6f, 0.8f}, {1.2f, 1.6f}, {1.8f, 2.4f}, {2.4f, 3.2f}}},
        {"a part unit rounds up the count", {10, 0}, {12.5f, 0}, {{10, 0}, {11, 0}, {12, 0}}},
        {"less than a unit", {5, 5}, {5, 5.5f}, {{5, 5}}},
        {"the same point", {7, 7}, {7, 7}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> got{{-1, -1}};  // appended to, never cleared
        appendStampPositions(c.from, c.to, kEverywhere, got);
        // The entry put in beforehand stays at index 0, so stamp i is at got[i + 1]. The assertion
        // also keeps the loop below within bounds.
        ASSERT_EQ(got.size(), c.want.size() + 1) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(got[i + 1].x, c.want[i].x, 1e-5f) << c.name << " stamp " << i;
            EXPECT_NEAR(got[i + 1].y, c.want[i].y, 1e-5f) << c.name << " stamp " << i;
        }
    }
    std::vector<Vec2> none;
    // Neither an infinite end nor a NaN start gives a length that a stamp count could come from,
    // so both calls have to add nothing.
    appendStampPositions({0, 0}, {INFINITY, 0}, kEverywhere, none);
    appendStampPositions({NAN, 0}, {5, 0}, kEverywhere, none);
    EXPECT_TRUE(none.empty()) << "a point at infinity lays no endless stroke";
}

TEST(StampPositions, AStrokeToAFarPointStampsOnlyWhereItCanTouchThePicture) {
    // A 1024 x 768 picture grown by a brush reaching 30 units around its position.
    const Rect reach{-30, -30, 1084, 828};
    // No straight line inside `reach` is longer than its diagonal, about 1364 units. Stamps one
    // unit apart can then number 1365 at most, and the bound of 1366 below leaves one to spare for
    // rounding.
    const float diagonal = std::hypot(reach.width, reach.height);
    struct Case {
        const char* name;
        Vec2 from, to;
        size_t least;  // stamps the part inside `reach` needs, one unit apart
    };
    std::vector<Case> cases;
    // The distances grow until float arithmetic fails: 3e9 is more than a signed 32-bit count
    // holds, and from -FLT_MAX to FLT_MAX the difference overflows to infinity. The work still has
    // to stay bounded by the picture.
    for (const float far : {1e4f, 1e7f, 3e9f, FLT_MAX}) {
        // The right edge is at -30 + 1084 = 1054, which is 554 from x = 500. The diagonal case
        // meets y = -30 after 330 units down, and 330 * sqrt(2) is about 466.
        cases.push_back({"from inside to the right", {500, 300}, {500 + far, 300}, 554});
        cases.push_back({"from inside down and left", {500, 300}, {500 - far, 300 - far}, 466});
        cases.push_back({"across from far left to far right", {-far, 384}, {far, 384}, 1084});
        cases.push_back({"outside, passing by", {-far, 2000}, {far, 2000}, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.to.x));
        std::vector<Vec2> got;
        appendStampPositions(c.from, c.to, reach, got);
        EXPECT_GE(got.size(), c.least);
        EXPECT_LE(got.size(), static_cast<size_t>(diagonal) + 2);
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(reach.containsPoint(got[i])) << "stamp " << i << " at " << got[i].x << ", " << got[i].y;
            if (i > 0) {
                ASSERT_NEAR(got[i].distance(got[i - 1]), 1.0f, 1e-2f) << "stamp " << i;
            }
        }
    }
}

// Clipping must not restart the spacing at the edge of `reach`. The expected list is the whole
// stroke filtered by containsPoint(), so a clipped stroke that shifted its stamps by part of a
// unit would fail.
TEST(StampPositions, TheStampsInsideAreThoseOfTheWholeStroke) {
    const Rect reach{-30, -30, 1084, 828};
    const Vec2 from{500, 300};
    for (const Vec2 to : {Vec2{1e4f, 3000}, Vec2{-2e3f, -1e3f}, Vec2{-700, 384}}) {
        std::vector<Vec2> whole, clipped, want;
        appendStampPositions(from, to, kEverywhere, whole);
        appendStampPositions(from, to, reach, clipped);
        std::copy_if(whole.begin(), whole.end(), std::back_inserter(want),
                     [&](Vec2 p) { return reach.containsPoint(p); });
        ASSERT_LT(want.size(), whole.size()) << "the stroke leaves the picture";
        EXPECT_EQ(clipped, want) << "to " << to.x << ", " << to.y;
    }
}

TEST_F(EngineFixture, StrokeEraserHandsEveryStampToTheBackendInOneCall) {
    makePicture("brush.png", 48, 48);
    auto canvas = RenderTexture::create(200, 100);
    auto brush = Sprite::create("brush.png");
    std::vector<Vec2> stamps;
    // The stroke is 100 units long and lies inside the canvas, so nothing is clipped and the
    // stamps run from x = 10 to x = 109.
    appendStampPositions({10, 10}, {110, 10}, canvas->stampReach(*brush), stamps);
    Renderer& r = Director::instance().renderer();
    r.beginFrame(1024, 768);
    canvas->eraseAlongStroke(*brush, stamps);
    EXPECT_EQ(r.stats().stamps, 100u);
    EXPECT_EQ(r.stats().drawCalls, 1u);

    brush->setVisible(false);  // as drawNode() would draw it: not at all
    canvas->eraseAlongStroke(*brush, stamps);
    auto empty = std::make_shared<Sprite>();  // no picture
    canvas->eraseAlongStroke(*empty, stamps);
    // Still the 100 of the first call: the hidden brush and the sprite without a picture added
    // nothing.
    EXPECT_EQ(r.stats().stamps, 100u);
}

}  // namespace
