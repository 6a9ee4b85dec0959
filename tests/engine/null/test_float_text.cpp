// Float text: the shortest text that reads back, the same on every build, and a reader that
// takes only plain decimal numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/float_text.h"

namespace {

TEST(FloatTextTest, WritesTheShortestTextThatReadsBack) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.1f, "0.1"},
        {0.25f, "0.25"},
        {-2.5f, "-2.5"},
        {1500.0f, "1500"},
        {1e10f, "1e+10"},
        {1e-5f, "1e-05"},
        {0.001f, "0.001"},
        {240823472.0f, "240823472"},  // in full, not "240823470": the plain form holds every digit
        {1.5e20f, "1.5e+20"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
        {1e-45f, "1e-45"},
        {1024.5f, "1024.5"},
        {0.3333333432674408f, "0.33333334"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::floatText(c.value), c.text) << c.text;
        float back = 0.0f;
        ASSERT_TRUE(engine::parseFloatText(engine::floatText(c.value), back)) << c.text;
        if (!std::isnan(c.value)) {
            EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << c.text;
        }
    }
}

TEST(FloatTextTest, ReadsOnlyWholeDecimalNumbers) {
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"0", true, 0.0},     {"-1.5", true, -1.5},  {"2.", true, 2.0}, {".5", true, 0.5},   {"1e3", true, 1000.0},
        {"1E-2", true, 0.01}, {"7e+01", true, 70.0}, {"", false, 0},    {"-", false, 0},     {".", false, 0},
        {"+1", false, 0},     {" 1", false, 0},      {"1 ", false, 0},  {"1,5", false, 0},   {"0x10", false, 0},
        {"1e", false, 0},     {"1e+", false, 0},     {"e5", false, 0},  {"1.2.3", false, 0}, {"1e400", false, 0},
        {"1e-400", false, 0}, {"0e-400", true, 0.0}, {"abc", false, 0}, {"12a", false, 0},
    };
    for (const auto& c : cases) {
        double out = 42.0;
        EXPECT_EQ(engine::parseFloatText(c.text, out), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(out, c.accepted ? c.value : 42.0) << '"' << c.text << '"';
    }
    const char* infinities[] = {"inf", "-INF", "Infinity"};
    for (const char* text : infinities) {
        double out = 0.0;
        EXPECT_TRUE(engine::parseFloatText(text, out) && std::isinf(out)) << text;
    }
    double nan = 0.0;
    EXPECT_TRUE(engine::parseFloatText("nan", nan) && std::isnan(nan));
    float tooLarge = 1.0f;
    EXPECT_FALSE(engine::parseFloatText("1e39", tooLarge));  // fits a double, not a float
    EXPECT_EQ(tooLarge, 1.0f);
}

}  // namespace
