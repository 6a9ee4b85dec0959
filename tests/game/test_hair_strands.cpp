// The strands on screen: how a salon and a dress-up room build them, restore a carried hairdo
// and copy it into the shared hair arrays.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "game_fixture.h"
#include "salon/HairStrands.h"
#include "shell/GameState.h"

namespace {

using namespace qt_test;
using quimbletoft::HairMode;
using quimbletoft::HairStrands;
namespace hair = quimbletoft::hair;

// Drives HairStrands through its salon and dress-up modes on a running screen and reads the result
// back from the sprites, from members() and from the global Character_Hair arrays. build() has to
// come first, since it creates the sprites that Reset_Hair() and the checks work on.
// carryTestHairdo() then fills the arrays, Level_Maintain is set, and Reset_Hair() moves the
// carried values onto the strands. copyToSharedArrays() goes the other way, from strands to
// arrays, in salon mode. Arrays and flag are globals, so a test that copies and restores resets
// the game state in between.
class HairStrandsTest : public GameTest {
protected:
    // The stubs are added before the long strands. Both kinds share one z value, so the order of
    // these two calls is what puts the long strands on top.
    void build(HairStrands& strands) {
        startGame();
        strands.setCharacterShortHair(*screen(), 1.0f, 1.0f);
        strands.setCharacterHair(*screen(), 1.0f, 1.0f);
    }
    // Index of a node among the screen's children in draw order.
    long drawIndex(const engine::Node* node) const {
        // The position in the child list stands for draw order. A node that is not a direct child
        // of the screen gives -1.
        const auto& kids = screen()->children();
        for (size_t k = 0; k < kids.size(); ++k)
            if (kids[k].get() == node) return static_cast<long>(k);
        return -1;
    }
    // Fills the shared arrays with a hairdo that differs strand by strand.
    static void carryTestHairdo() {
        // Strand 4, for example, gets style 0, colour 4, a rotation one float step above 30 and a
        // y scale one float step below 0.14. The odd last bits make a rounding or a detour through
        // another number type show up in the exact comparisons.
        for (int i = 0; i < hair::kStrandCount; ++i) {
            Character_HairStyle[i] = i % 3 == 0 ? 1 : 0;
            Character_HairColor[i] = i % 20;  // 19 has no picture
            Character_HairRotate[i] = std::nextafter(static_cast<float>(i) * 7.5f, 1000.0f);
            Character_HairScaleX[i] = 1.0f;
            Character_HairScaleY[i] = std::nextafter(0.1f + 0.01f * static_cast<float>(i), 0.0f);
        }
        // Replaces the 5 that the loop gave strand 25 with a colour beyond the loop's 0 to 19, a
        // second case without a picture.
        Character_HairColor[25] = 25;
    }
};

// If creation runs 86 to 94 and then 0 to 85, stub 85 is the last stub and strand 86 the first
// long strand, so comparing that one pair settles the order of the two groups.
TEST_F(HairStrandsTest, SalonBuildsNaturalUprightStrandsAtZSixInCreationOrder) {
    HairStrands strands(HairMode::Salon);
    build(strands);
    for (size_t i = 0; i < hair::kStrandCount; ++i) {
        const engine::Sprite& strand = *strands.hairSprite[i];
        const engine::Sprite& stub = *strands.shortHairSprite[i];
        EXPECT_EQ(strand.name(), "hairSprite[" + std::to_string(i) + "]");
        EXPECT_EQ(strand.pictureName(), "Character_Hair2_ipad.png");
        EXPECT_EQ(stub.pictureName(), "Short_Hair2_ipad.png");
        EXPECT_EQ(strand.zOrder(), 6);
        EXPECT_EQ(stub.zOrder(), 6);
        // Anchored at the middle of its bottom edge, a long strand turns and stretches about its
        // root. A stub is centred on the same point.
        EXPECT_EQ(strand.anchorPoint(), (engine::Vec2{0.5f, 0.0f}));
        EXPECT_EQ(stub.anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
        const engine::Vec2 root{static_cast<float>(hair::kRoots[i].x), static_cast<float>(hair::kRoots[i].y)};
        EXPECT_EQ(strand.position(), root);
        EXPECT_EQ(stub.position(), root);
        EXPECT_EQ(strand.rotation(), 0.0f);
    }
    // Upright at scale 1, every strand ends inside the screen.
    for (const auto& strand : strands.hairSprite) EXPECT_LE(strand->boundingBox().maxY(), 768.0f) << strand->name();
    ASSERT_NE(strands.members(), nullptr);
    EXPECT_EQ(strands.members()->appliedAngle[40], 0.0f);
    // Every long strand over every stub; the long strands 86-94 under the others.
    EXPECT_LT(drawIndex(strands.shortHairSprite[85].get()), drawIndex(strands.hairSprite[86].get()));
    EXPECT_LT(drawIndex(strands.hairSprite[94].get()), drawIndex(strands.hairSprite[0].get()));
    EXPECT_LT(drawIndex(strands.shortHairSprite[94].get()), drawIndex(strands.shortHairSprite[0].get()));
}

TEST_F(HairStrandsTest, ResetHairRestoresOnlyWhenLevelMaintainIsOne) {
    HairStrands strands(HairMode::Salon);
    build(strands);
    carryTestHairdo();
    // The 2 shows that the flag is compared with exactly 1 and not merely tested for being
    // non-zero.
    for (int flag : {0, 2}) {
        Level_Maintain = flag;
        strands.Reset_Hair();
        EXPECT_EQ(strands.hairSprite[3]->rotation(), 0.0f) << flag;
        EXPECT_EQ(strands.hairSprite[3]->pictureName(), "Character_Hair2_ipad.png") << flag;
        EXPECT_EQ(strands.members()->strandColor[3], 0) << flag;
    }
}

TEST_F(HairStrandsTest, ResetHairTakesEveryCarriedValueAndLeavesPicturesOfUnknownColours) {
    HairStrands strands(HairMode::Salon);
    build(strands);
    carryTestHairdo();
    Level_Maintain = 1;
    strands.Reset_Hair();
    const auto& m = *strands.members();
    for (int i = 0; i < hair::kStrandCount; ++i) {
        const auto k = static_cast<size_t>(i);
        EXPECT_EQ(strands.hairSprite[k]->rotation(), Character_HairRotate[i]);
        EXPECT_EQ(strands.hairSprite[k]->scaleY(), Character_HairScaleY[i]);
        EXPECT_EQ(strands.shortHairSprite[k]->scaleY(), 1.0f);  // the stub keeps its scale
        EXPECT_EQ(m.strandStyle[k], Character_HairStyle[i]);
        EXPECT_EQ(m.strandColor[k], Character_HairColor[i]);
        // Both angles take the carried rotation along with the sprite, so the bookkeeping agrees
        // with what is drawn after a restore.
        EXPECT_EQ(m.appliedAngle[k], Character_HairRotate[i]);
        EXPECT_EQ(m.dragAngle[k], Character_HairRotate[i]);
    }
    // Strands 0 and 4 cover the curly and the straight pictures. Strands 19 and 25 have colours
    // without a picture and keep the one they were built with.
    EXPECT_EQ(strands.hairSprite[0]->pictureName(), "Character_CurlyHair2_ipad.png");  // style 1, colour 0
    EXPECT_EQ(strands.hairSprite[4]->pictureName(), "Character_Hair4_ipad.png");
    EXPECT_EQ(strands.shortHairSprite[4]->pictureName(), "Short_Hair4_ipad.png");
    EXPECT_EQ(strands.hairSprite[19]->pictureName(), "Character_Hair2_ipad.png");  // colour 19: left
    EXPECT_EQ(strands.hairSprite[25]->pictureName(), "Character_Hair2_ipad.png");  // colour 25: left
    // The number is kept even though no picture changed, so a later copy can still pass it on.
    EXPECT_EQ(m.strandColor[25], 25);
}

TEST_F(HairStrandsTest, CopyThenRestoreCarriesEveryStrandBitForBit) {
    HairStrands source(HairMode::Salon);
    build(source);
    carryTestHairdo();
    Level_Maintain = 1;
    source.Reset_Hair();
    // Turns the sprite alone, away from the carried 52.5 or so, and leaves the angles in members()
    // as they were. The copy must therefore take the rotation from the sprite.
    source.hairSprite[7]->setRotation(std::nextafter(135.0f, 0.0f));
    source.members()->strandColor[7] = 25;
    quimbletoft::resetGameState();
    source.copyToSharedArrays();
    Level_Maintain = 1;

    // Built by hand because build() would start the game a second time.
    HairStrands target(HairMode::Salon);
    target.setCharacterShortHair(*screen(), 1.0f, 1.0f);
    target.setCharacterHair(*screen(), 1.0f, 1.0f);
    target.Reset_Hair();
    for (size_t i = 0; i < hair::kStrandCount; ++i) {
        // Comparing bit patterns is stricter than comparing floats, where 0.0 and -0.0 count as
        // equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(target.hairSprite[i]->rotation()),
                  std::bit_cast<uint32_t>(source.hairSprite[i]->rotation()));
        EXPECT_EQ(std::bit_cast<uint32_t>(target.hairSprite[i]->scaleY()),
                  std::bit_cast<uint32_t>(source.hairSprite[i]->scaleY()));
        EXPECT_EQ(target.members()->strandStyle[i], source.members()->strandStyle[i]);
        EXPECT_EQ(target.members()->strandColor[i], source.members()->strandColor[i]);
    }
}

TEST_F(HairStrandsTest, DressUpShowsTheCarriedHairdoAtZZeroAndWritesNothing) {
    HairStrands strands(HairMode::DressUp);
    build(strands);
    EXPECT_EQ(strands.members(), nullptr);
    EXPECT_EQ(strands.hairSprite[0]->zOrder(), 0);
    EXPECT_EQ(strands.shortHairSprite[0]->zOrder(), 0);
    carryTestHairdo();
    Level_Maintain = 1;
    strands.Reset_Hair();
    EXPECT_EQ(strands.hairSprite[4]->pictureName(), "Character_Hair4_ipad.png");
    EXPECT_EQ(strands.hairSprite[4]->rotation(), Character_HairRotate[4]);
    EXPECT_EQ(strands.hairSprite[4]->scaleY(), Character_HairScaleY[4]);

    // The carried rotation of strand 4 is just above 30, so a 1 in the array could only come from
    // the copy.
    strands.hairSprite[4]->setRotation(1.0f);
    strands.copyToSharedArrays();
    EXPECT_NE(Character_HairRotate[4], 1.0f);
}

}  // namespace
