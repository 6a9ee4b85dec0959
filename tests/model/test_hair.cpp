// The hair model: the order strands are laid in, the picture rule and what restoring a
// carried strand does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/Hair.h"

namespace {

using namespace quimbletoft::hair;

// Compares the hair model's rules with tables of expected values, then carries strands through a
// set of arrays and back. The model names a picture by pointer, where null means that the picture
// stays as it is; nameOr turns that into text, so a table row can say "(leave)" and a mismatch
// prints readably. The carrying tests use arrays of their own, so no test depends on what another
// has left behind.
std::string nameOr(const std::string* name) { return name ? *name : "(leave)"; }

TEST(HairModel, StrandsAreLaidFromTheInnerArcFirstAndEachOnce) {
    // These four checks pin both ends of the order and the seam after position 8, where it passes
    // from strand 94 to strand 0. The strands in between are covered only by the sorted check
    // below.
    EXPECT_EQ(kCreationOrder.front(), 86);
    EXPECT_EQ(kCreationOrder[8], 94);
    EXPECT_EQ(kCreationOrder[9], 0);
    EXPECT_EQ(kCreationOrder.back(), 85);
    // Sorted, the order must read 0, 1, 2 and so on up to kStrandCount - 1. A strand listed twice
    // would push another one out and shift some position, so this shows both repeats and gaps.
    auto sorted = kCreationOrder;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kStrandCount; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(HairModel, PictureRule) {
    struct Case {
        bool curly;
        int colour;
        const char* longName;
        const char* shortName;
    };
    // Colours 18 and 19 stand on either side of the upper limit, and -1 tries the lower one. Curly
    // changes the long picture only: curly colour 18 pairs Character_CurlyHair18 with the same
    // Short_Hair18 that straight hair would get.
    const Case cases[] = {
        {false, 0, "Character_Hair2_ipad.png", "Short_Hair2_ipad.png"},  // natural is picture 2
        {false, 2, "Character_Hair2_ipad.png", "Short_Hair2_ipad.png"},
        {true, 0, "Character_CurlyHair2_ipad.png", "Short_Hair2_ipad.png"},
        {false, 1, "Character_Hair1_ipad.png", "Short_Hair1_ipad.png"},
        {true, 18, "Character_CurlyHair18_ipad.png", "Short_Hair18_ipad.png"},
        {false, 19, "(leave)", "(leave)"},
        {true, 25, "(leave)", "(leave)"},
        {false, -1, "(leave)", "(leave)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOr(longPicture(c.curly, c.colour)), c.longName) << c.curly << " " << c.colour;
        EXPECT_EQ(nameOr(shortPicture(c.colour)), c.shortName) << c.colour;
    }
}

TEST(HairModel, BlowFramesFollowTheColourOnly) {
    for (int f = 0; f < kBlowFrameCount; ++f) {
        // Colour 0 has no animation: each frame is the still picture that straight hair of that
        // colour shows.
        EXPECT_EQ(nameOr(blowFrame(0, f)), "Character_Hair2_ipad.png");
        // Frames count from 0 but the file names from 1, so frame 0 of colour 6 is
        // Color6_Blow_Animation1_ipad.png.
        EXPECT_EQ(nameOr(blowFrame(6, f)), "Color6_Blow_Animation" + std::to_string(f + 1) + "_ipad.png");
        EXPECT_EQ(blowFrame(19, f), nullptr);
    }
}

TEST(HairModel, RestoringACarriedStrand) {
    struct Case {
        StrandLook carried;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {
        {{kCurly, 0, 30.0f, 1.0f, 0.4f}, "Character_CurlyHair2_ipad.png", "Short_Hair2_ipad.png"},
        {{kStraight, 7, -45.0f, 1.0f, 1.5f}, "Character_Hair7_ipad.png", "Short_Hair7_ipad.png"},
        // An unknown style shows straight pictures and is carried as it is.
        {{5, 3, 0.0f, 1.0f, 1.0f}, "Character_Hair3_ipad.png", "Short_Hair3_ipad.png"},
        // A colour without pictures leaves both pictures but carries everything else.
        {{kCurly, 25, 112.5f, 0.5f, 0.1f}, "(leave)", "(leave)"},
    };
    for (const Case& c : cases) {
        const StrandRestore r = restoreOf(c.carried);
        EXPECT_EQ(nameOr(r.longPicture), c.longName);
        EXPECT_EQ(nameOr(r.shortPicture), c.shortName);
        EXPECT_EQ(r.look.style, c.carried.style);
        // Compared with the carried colour, not with the picture's number: the first row shows
        // picture 2 while its colour has to stay 0.
        EXPECT_EQ(r.look.color, c.carried.color);
        EXPECT_EQ(r.look.rotation, c.carried.rotation);
        EXPECT_EQ(r.look.scaleY, c.carried.scaleY);
    }
}

// Five arrays that the test owns, handed to the model as the game hands it its shared ones.
struct OwnArrays {
    // The braces zero each array, and the untouched strand at the end is checked against those
    // zeros.
    std::array<int32_t, kStrandCount> style{};
    std::array<int32_t, kStrandCount> color{};
    std::array<float, kStrandCount> rotation{};
    std::array<float, kStrandCount> scaleX{};
    std::array<float, kStrandCount> scaleY{};
    // The view refers to these arrays instead of copying them: what carryStrand writes through one
    // view is read through the next. It must not outlive this object.
    HairArrays view() { return {style, color, rotation, scaleX, scaleY}; }
};

TEST(HairModel, CarryingAStrandWritesItsOwnEntryOfEachArrayBitForBit) {
    // The values would show rounding, clamping or a check on the way: colours 25 and -3 have no
    // pictures, style 7 is neither curly nor straight, 3.4e38f is close to the largest float and
    // nextafter gives the float just below 90.
    const struct {
        int strand;
        StrandLook look;
    } cases[] = {
        {0, {kCurly, 18, -179.99f, 0.7f, 0.2000001f}},
        {47, {kStraight, 25, 1e-30f, -1.0f, 3.4e38f}},
        {94, {7, -3, std::nextafter(90.0f, 0.0f), 1.25f, 0.1f}},
    };
    OwnArrays arrays;
    // All strands are written before one is checked, so a write that spilled into another case's
    // entry would show up.
    for (const auto& c : cases) carryStrand(arrays.view(), c.strand, c.look);
    for (const auto& c : cases) {
        const auto k = static_cast<size_t>(c.strand);
        EXPECT_EQ(arrays.style[k], c.look.style) << c.strand;
        EXPECT_EQ(arrays.color[k], c.look.color) << c.strand;
        // Comparing the bits is stricter than ==, which takes 0.0f and -0.0f for equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(arrays.rotation[k]), std::bit_cast<uint32_t>(c.look.rotation)) << c.strand;
        EXPECT_EQ(std::bit_cast<uint32_t>(arrays.scaleX[k]), std::bit_cast<uint32_t>(c.look.scaleX)) << c.strand;
        EXPECT_EQ(std::bit_cast<uint32_t>(arrays.scaleY[k]), std::bit_cast<uint32_t>(c.look.scaleY)) << c.strand;
        // The arrays were read directly first: if carryStrand and carriedStrand both swapped the
        // same two fields, the round trip alone would still pass.
        const StrandLook back = carriedStrand(arrays.view(), c.strand);
        EXPECT_EQ(std::bit_cast<uint32_t>(back.rotation), std::bit_cast<uint32_t>(c.look.rotation)) << c.strand;
        EXPECT_EQ(std::bit_cast<uint32_t>(back.scaleX), std::bit_cast<uint32_t>(c.look.scaleX)) << c.strand;
        EXPECT_EQ(std::bit_cast<uint32_t>(back.scaleY), std::bit_cast<uint32_t>(c.look.scaleY)) << c.strand;
        EXPECT_EQ(back.style, c.look.style) << c.strand;
        EXPECT_EQ(back.color, c.look.color) << c.strand;
    }
    // Every other strand is left at its start.
    const StrandLook untouched = carriedStrand(arrays.view(), 1);
    EXPECT_EQ(untouched.color, 0);
    EXPECT_EQ(untouched.scaleY, 0.0f);
}

TEST(HairModel, OnlyLevelMaintainOneRestores) {
    EXPECT_FALSE(restoresCarriedHair(0));
    EXPECT_TRUE(restoresCarriedHair(1));
    // A plain non-zero test would let 2 and -1 through; only exactly 1 restores.
    EXPECT_FALSE(restoresCarriedHair(2));
    EXPECT_FALSE(restoresCarriedHair(-1));
}

}  // namespace
