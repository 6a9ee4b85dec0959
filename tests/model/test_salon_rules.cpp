// The salon's rules by the numbers: the scissors' bands with their float-precision edges, the
// comb's angle, the hair oil's growth, the dryer's zones and the falling hair.
#include <gtest/gtest.h>

#include <optional>

#include "model/SalonRules.h"

namespace {

using namespace quimbletoft::salon;

// Feeds the salon's rules with tables of inputs and compares what comes back. Each rule is called
// with all it needs as arguments, so the tests share nothing but this constant and can run in any
// order. A rule that may decline returns an optional, and value_or(kLeave) turns the empty one
// into -1 so that it fits in the same table column. That works because no length or dryer angle
// expected here is negative.
constexpr float kLeave = -1.0f;

TEST(SalonRules, CutTable) {
    struct Case {
        float sy;
        int distance;
        float expected;  // kLeave: not cut
    };
    // Up to 390 the lengths follow bands 30 wide: 45 lies between 30 and 60 and gives 0.2, 100
    // lies between 90 and 120 and gives 0.4. The borders tried there (0, 30, 60, 390) cut nothing.
    // Higher up it is less regular: 410 and 430 cut nothing, 420 and 431 give 1.4. The strand must
    // also be long enough: at 100, 0.5 is cut to 0.4 but 0.49 is left.
    const Case cases[] = {
        {1.0f, 45, 0.2f},    {0.2f, 15, 0.1f},  // a float 0.2 counts as longer than 0.2
        {0.1f, 15, kLeave},                     // never cut again
        {1.0f, 0, kLeave},   {1.0f, 30, kLeave},   {1.0f, 60, kLeave},  {1.0f, 390, kLeave},
        {2.0f, 410, kLeave}, {2.0f, 430, kLeave},  {1.0f, 1, 0.1f},     {1.0f, 29, 0.1f},
        {1.0f, 31, 0.2f},    {1.0f, 239, 0.8f},    {1.0f, 241, 0.9f},    // 1.0 against 1.0: at least the threshold
        {0.9f, 241, kLeave}, {1.0f, 271, kLeave},  {1.3f, 345, kLeave},  // a float 1.3 is shorter than 1.3
        {1.3f, 315, 1.1f},   {1.5f, 400, 1.4f},    {1.6f, 420, 1.4f},   {1.7f, 431, 1.4f},
        {1.7f, 5000, 1.4f},  {1.69f, 431, kLeave}, {0.5f, 100, 0.4f},   {0.49f, 100, kLeave},
    };
    for (const Case& c : cases) {
        const std::optional<float> got = cutLength(c.sy, c.distance);
        // This compares floats exactly, so cutLength has to return the very float written in the
        // table, not a sum that lands near it.
        EXPECT_EQ(got.value_or(kLeave), c.expected) << "sy " << c.sy << " at " << c.distance;
    }
}

TEST(SalonRules, CutMoodsByTheLengthLeft) {
    EXPECT_EQ(cutMood(0.2f), CutMood::Sad);  // float 0.2 is just over 0.2
    EXPECT_EQ(cutMood(0.3f), CutMood::Sad);
    EXPECT_EQ(cutMood(0.1f), CutMood::Weird);
    EXPECT_EQ(cutMood(0.4f), CutMood::None);  // float 0.4 is just over 0.4
    EXPECT_EQ(cutMood(1.0f), CutMood::None);
}

TEST(SalonRules, FallingHairScaleAndGravity) {
    const std::pair<float, float> scales[] = {{1.6f, 7}, {1.5f, 5}, {1.1f, 5}, {1.0f, 3}, {0.6f, 3},
                                              {0.5f, 2}, {0.4f, 2}, {0.3f, 2}, {0.2f, 1}, {0.1f, 1}};
    for (auto [sy, scale] : scales) EXPECT_EQ(fallingHairScale(sy), scale) << sy;
    // The y is negated for both points, but x only for the one at 355; at 462 it keeps its sign,
    // so the two sides part somewhere between.
    const Point left = fallingHairGravity({355, 377});
    EXPECT_EQ(left.x, -355);
    EXPECT_EQ(left.y, -377);
    const Point right = fallingHairGravity({462, 500});
    EXPECT_EQ(right.x, 462);
    EXPECT_EQ(right.y, -500);
}

TEST(SalonRules, CombAngleIsTheDragDirectionClockwiseFromUp) {
    struct Case {
        Point now;
        float angle;
    };
    const Point start{500, 400};
    // The drag to (600, 300) goes 100 right and 100 down, a quarter turn plus 45 degrees, hence
    // 135. The last case doesn't move at all and has to give 0.
    const Case cases[] = {
        {{500, 500}, 0}, {{600, 400}, 90}, {{400, 400}, -90}, {{600, 300}, 135}, {{500, 300}, 180}, {{500, 400}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(combAngle(start, c.now), c.angle, 1e-4) << c.now.x << "," << c.now.y;
}

TEST(SalonRules, OilGrowsUpToOneStepPastOnePointFive) {
    // The limit is tested before the step, not after it: 1.45 is under 1.5, gets the full 0.1 and
    // ends at 1.55, where the next call is refused.
    const float grown = oiledLength(1.45f, 1.0f).value_or(kLeave);
    EXPECT_FLOAT_EQ(grown, 1.55f);
    EXPECT_FALSE(oiledLength(grown, 1.0f).has_value());
    EXPECT_FALSE(oiledLength(1.5f, 1.0f).has_value());
    EXPECT_FLOAT_EQ(oiledLength(0.1f, 1.0f).value_or(kLeave), 0.2f);
    EXPECT_FLOAT_EQ(oiledLength(1.5f, 2.0f).value_or(kLeave), 1.6f);  // the limit follows the scene's y factor
}

TEST(SalonRules, WholeHeadZones) {
    struct Case {
        Point dryer;
        float angle;  // kLeave: no zone
    };
    const Case cases[] = {
        {{512, 100}, 0},      {{512, 700}, 180},    {{300, 400}, 90},     {{700, 400}, 270},    {{300, 100}, 22.5f},
        {{100, 200}, 67.5f},  {{71, 540}, 112.5f},  {{300, 700}, 157.5f}, {{700, 700}, 202.5f}, {{900, 500}, 247.5f},
        {{900, 200}, 292.5f}, {{700, 100}, 337.5f}, {{300, 200}, 45},     {{300, 600}, 135},    {{900, 700}, 225},
        {{900, 100}, 315},    {{384, 100}, kLeave}, {{512, 384}, kLeave}, {{640, 288}, kLeave},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeHeadAngle(c.dryer).value_or(kLeave), c.angle) << c.dryer.x << "," << c.dryer.y;
}

TEST(SalonRules, StrandsTurnAwayFromADryerOverTheHead) {
    const Point d{500, 450};
    // Only the quadrant counts, not the exact direction: this strand is 100 right of the dryer and
    // 50 above it, about 63 degrees from up, and still gets 45.
    EXPECT_EQ(strandAngle({600, 500}, d).value_or(kLeave), 45);
    EXPECT_EQ(strandAngle({600, 400}, d).value_or(kLeave), 135);
    EXPECT_EQ(strandAngle({400, 400}, d).value_or(kLeave), 225);
    EXPECT_EQ(strandAngle({400, 500}, d).value_or(kLeave), 315);
    // A strand level with the dryer in x or in y lies in no quadrant and gets no angle.
    EXPECT_FALSE(strandAngle({500, 500}, d).has_value());
    EXPECT_FALSE(strandAngle({600, 450}, d).has_value());
}

}  // namespace
