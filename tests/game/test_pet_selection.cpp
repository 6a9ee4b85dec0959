// The pet selection: entry calls, the three touch targets, the back key and the leaves.
#include <gtest/gtest.h>

#include <engine/sprite.h>

#include "game_fixture.h"
#include "shell/GameState.h"

namespace qt_test {
namespace {

class PetSelectionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startAtPetSelection();
        javaCalls.clear();
        trace.events.clear();
    }
};

struct EntryCase {
    int soundOn;
    size_t resumes;
};

class PetSelectionEntryTest : public GameTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PetSelectionEntryTest, EntryCallsAndMusicFollowTheSoundFlag) {
    startAtMainMenu();
    sound_On_Off = GetParam().soundOn;
    javaCalls.clear();
    trace.events.clear();
    down(centreOf("playSprite"));
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "showMore()", "mainScreenFalse()",
                                                   "sendScreen(Quimbletoft_level_sel)"}));
    EXPECT_EQ(trace.audioNames("resumeMusic").size(), GetParam().resumes);
}

INSTANTIATE_TEST_SUITE_P(SoundFlag, PetSelectionEntryTest, ::testing::Values(EntryCase{1, 1}, EntryCase{0, 0}));

TEST_F(GameTest, AnalyticsReportEveryVisitInOrder) {
    startAtMainMenu();
    down(centreOf("playSprite"));
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
    back();
    wait(0.6);
    ASSERT_EQ(runningClass(), "HelloWorld");
    std::vector<std::string> screens;
    for (const auto& call : javaCalls)
        if (call.rfind("sendScreen(", 0) == 0) screens.push_back(call);
    EXPECT_EQ(screens, (std::vector<std::string>{"sendScreen(Quimbletoft_HelloWorld)", "sendScreen(Quimbletoft_level_sel)",
                                                 "sendScreen(Quimbletoft_HelloWorld)"}));
}

TEST_F(PetSelectionTest, Layout) {
    auto* bg = dynamic_cast<engine::Sprite*>(find("bgSprite"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->pictureName(), "BG_level.png");
    EXPECT_EQ(find("backSprite")->position(), (engine::Vec2{910, 690}));
    EXPECT_FLOAT_EQ(find("backSprite")->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(find("backSprite")->scaleY(), 1.0f);
    EXPECT_EQ(find("pandaSprite")->position(), (engine::Vec2{327, 440}));
    EXPECT_EQ(find("penguinSprite")->position(), (engine::Vec2{710, 420}));
    EXPECT_EQ(find("leaf2")->position(), (engine::Vec2{439, 832}));
}

struct PetCase {
    const char* sprite;
    const char* logLine;
};

class PetTapTest : public PetSelectionTest, public ::testing::WithParamInterface<PetCase> {};

TEST_P(PetTapTest, PetTapMakesItsPromotionCallAndStaysUntilTheBathsExist) {
    down(centreOf(GetParam().sprite));
    frames(2);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()"}));
    EXPECT_NE(trace.indexOfLog(GetParam().logLine), -1);
    EXPECT_EQ(runningClass(), "level_sel");
    // The timers keep running.
    EXPECT_TRUE(screen()->isScheduled("faceMethod"));
}

INSTANTIATE_TEST_SUITE_P(Pets, PetTapTest,
                         ::testing::Values(PetCase{"pandaSprite", "Level4_Cat_Bath is not built yet"},
                                           PetCase{"penguinSprite", "Level3_Dog_Bath is not built yet"}));

TEST_F(PetSelectionTest, BackSpriteStopsTheTimersFirstTheBackKeyDoesNot) {
    engine::Node* layer = screen();
    back();
    EXPECT_TRUE(layer->isScheduled("faceMethod"));
    EXPECT_TRUE(layer->isScheduled("MyMethod"));
    const auto scenes = trace.ofKind("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(stringField(*scenes[0], "scene"), "HelloWorld");
    EXPECT_EQ(stringField(*scenes[0], "transition"), "pageTurn");
    EXPECT_DOUBLE_EQ(numberField(*scenes[0], "duration"), 0.5);
    EXPECT_EQ(numberField(*scenes[0], "backwards"), 1.0);
    wait(0.6);
    ASSERT_EQ(runningClass(), "HelloWorld");

    down(centreOf("playSprite"));
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
    layer = screen();
    trace.events.clear();
    down(centreOf("backSprite"));
    EXPECT_FALSE(layer->isScheduled("faceMethod"));
    EXPECT_FALSE(layer->isScheduled("MyMethod"));
    const auto again = trace.ofKind("scene");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(stringField(*again[0], "transition"), "pageTurn");
    wait(0.6);
    EXPECT_EQ(runningClass(), "HelloWorld");
}

TEST_F(PetSelectionTest, FacesBlinkAndLeafFourDriftsSideways) {
    wait(1.05);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(find("pandaSprite"))->pictureName(), "panda2.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(find("penguinSprite"))->pictureName(), "penguin2.png");
    // First fall from x 580 towards x 540.
    wait(3.95);
    EXPECT_NEAR(find("leaf4")->position().x, 560.0f, 1.0f);
    wait(5.1);
    EXPECT_NE(trace.indexOfLog("leaf4"), -1);
    // Every later fall starts from x 504, still towards x 540.
    EXPECT_NEAR(find("leaf4")->position().x, 504.0f, 1.0f);
    EXPECT_GT(find("leaf4")->position().y, 1000.0f);
    wait(5.0);
    EXPECT_NEAR(find("leaf4")->position().x, 522.0f, 1.0f);
    EXPECT_NEAR(find("leaf1")->position().y, 683 - 682 * 0.51f, 2.0f);
}

}  // namespace
}  // namespace qt_test
