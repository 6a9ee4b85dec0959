// The pet selection: entry calls, the three touch targets, the back key and the leaves.
#include <gtest/gtest.h>

#include <engine/sprite.h>

#include "frontend/level_sel.h"
#include "game_fixture.h"
#include "shell/GameState.h"
#include "shell/Screens.h"

namespace qt_test {
namespace {

// Enters the pet selection and follows each way out of it, checking the calls made to Java, the
// scene changes in the trace and the timers on the layer. The fixture clears both records once the
// screen is up, so its tests see only what they cause themselves. Tests about entering the screen
// use GameTest directly and start at the main menu. Page turns last 0.5 s, so the tests wait 0.6 s
// before they look at the running class.
class PetSelectionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startAtPetSelection();
        javaCalls.clear();
        trace.events.clear();
    }
};

// The sound flag on entry and the number of resumeMusic events it should lead to: one with sound
// on, none with it off.
struct EntryCase {
    int soundOn;
    size_t resumes;
};

// Built on GameTest because the flag has to be set before the pet selection is entered, and
// PetSelectionTest is already there after SetUp().
class PetSelectionEntryTest : public GameTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(PetSelectionEntryTest, EntryCallsAndMusicFollowTheSoundFlag) {
    startAtMainMenu();
    sound_On_Off = GetParam().soundOn;
    javaCalls.clear();
    trace.events.clear();
    // The touch going down is enough. The new screen's entry calls are checked straight after it,
    // with no wait for the page turn.
    down(centreOf("playSprite"));
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "showMore()", "mainScreenFalse()",
                                                   "sendScreen(Quimbletoft_level_sel)"}));
    EXPECT_EQ(trace.audioNames("resumeMusic").size(), GetParam().resumes);
}

INSTANTIATE_TEST_SUITE_P(SoundFlag, PetSelectionEntryTest, ::testing::Values(EntryCase{1, 1}, EntryCase{0, 0}),
                         [](const auto& p) { return std::string(p.param.soundOn ? "SoundOn" : "SoundOff"); });

// javaCalls is not cleared here, so the list also holds the first visit to the main menu.
TEST_F(GameTest, AnalyticsReportEveryVisitInOrder) {
    startAtMainMenu();
    down(centreOf("playSprite"));
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
    back();
    wait(0.6);
    ASSERT_EQ(runningClass(), "HelloWorld");
    std::vector<std::string> screens;
    // Keeps the calls that begin with "sendScreen(", since rfind from position 0 can match nowhere
    // but at the start.
    for (const auto& call : javaCalls)
        if (call.rfind("sendScreen(", 0) == 0) screens.push_back(call);
    EXPECT_EQ(screens,
              (std::vector<std::string>{"sendScreen(Quimbletoft_HelloWorld)", "sendScreen(Quimbletoft_level_sel)",
                                        "sendScreen(Quimbletoft_HelloWorld)"}));
}

// The layer is created but not run, so the leaves are still at their starting points and exact
// positions can be compared.
TEST_F(GameTest, PetSelectionLayout) {
    auto layer = level_sel::create();
    ASSERT_NE(layer, nullptr);
    auto at = [&](const char* name) { return findNode(*layer, name)->position(); };
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(findNode(*layer, "bgSprite"))->pictureName(), "BG_level.png");
    EXPECT_EQ(at("bgSprite"), (engine::Vec2{512, 384}));
    EXPECT_EQ(at("pandaSprite"), (engine::Vec2{327, 440}));
    EXPECT_EQ(at("penguinSprite"), (engine::Vec2{710, 420}));
    EXPECT_EQ(at("backSprite"), (engine::Vec2{910, 690}));
    EXPECT_FLOAT_EQ(findNode(*layer, "backSprite")->scaleX(), 0.8f);
    EXPECT_FLOAT_EQ(findNode(*layer, "backSprite")->scaleY(), 1.0f);
    EXPECT_EQ(at("leaf1"), (engine::Vec2{124, 683}));
    EXPECT_EQ(at("leaf2"), (engine::Vec2{439, 832}));
    EXPECT_EQ(at("leaf3"), (engine::Vec2{986, 740}));
    EXPECT_EQ(at("leaf4"), (engine::Vec2{580, 1026}));
}

// One pet to tap and the screen it leads to. The pet's node name also becomes the test's name
// suffix, so it may hold only characters that gtest accepts there.
struct PetTapCase {
    const char* pet;
    const char* bath;
    std::vector<std::string> javaCalls;  // the tap's own call, then the bath's entry calls
};

// The records start out empty here, which lets the test compare the full list of calls and expect
// exactly one scene change.
class PetTapTest : public PetSelectionTest, public ::testing::WithParamInterface<PetTapCase> {};

TEST_P(PetTapTest, PetTapHidesThePromotionButtonAndPageTurnsToItsBath) {
    down(centreOf(GetParam().pet));
    EXPECT_EQ(javaCalls, GetParam().javaCalls);
    const auto scenes = trace.ofKind("scene");
    // Stops the test if the count is wrong, because the lines below index the first entry.
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(stringField(*scenes[0], "scene"), GetParam().bath);
    EXPECT_EQ(stringField(*scenes[0], "transition"), "pageTurn");
    EXPECT_DOUBLE_EQ(numberField(*scenes[0], "duration"), 0.5);
    EXPECT_EQ(numberField(*scenes[0], "backwards"), 1.0);
    wait(0.6);
    EXPECT_EQ(runningClass(), GetParam().bath);
}

// hideMore() is expected twice in a row: once from the tap itself and once from the bath as it is
// entered.
INSTANTIATE_TEST_SUITE_P(Pets, PetTapTest,
                         ::testing::Values(PetTapCase{"pandaSprite",
                                                      "Level4_Cat_Bath",
                                                      {"hideMore()", "hideMore()", "mainScreenFalse()",
                                                       "sendScreen(Quimbletoft_Level4_Cat_Bath)"}},
                                           PetTapCase{"penguinSprite",
                                                      "Level3_Dog_Bath",
                                                      {"hideMore()", "hideMore()", "mainScreenFalse()",
                                                       "sendScreen(Quimbletoft_Level3_Dog_Bath)"}}),
                         [](const auto& p) { return std::string(p.param.pet); });

// Squeezed around the banner the screen is drawn shorter: a touch anywhere on a drawn pet or
// on the drawn back sprite still opens what it shows, and nothing else.
TEST_F(GameTest, UnderEverySqueezeATouchOnADrawnSpriteOpensItsScreen) {
    startGame();
    expectTapsAllOverOpen(quimbletoft::ScreenClass::level_sel, "pandaSprite", "Level4_Cat_Bath");
    expectTapsAllOverOpen(quimbletoft::ScreenClass::level_sel, "penguinSprite", "Level3_Dog_Bath");
    expectTapsAllOverOpen(quimbletoft::ScreenClass::level_sel, "backSprite", "HelloWorld");
}

TEST_F(PetSelectionTest, BackSpriteStopsTheTimersFirstTheBackKeyDoesNot) {
    // Fetched before the key press, because the timer checks are about the layer being left. They
    // run before the wait, while the page turn is still under way.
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
    // The first layer went with its screen, so the pointer is fetched again for the new visit.
    layer = screen();
    // Drops the scene changes so far, so that the one from the back sprite is counted alone.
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

TEST_F(PetSelectionTest, FacesSwapEverySecond) {
    auto picture = [&] { return dynamic_cast<engine::Sprite*>(find("pandaSprite"))->pictureName(); };
    // Which face shows now depends on how long the screen has been up, so the test takes whichever
    // it finds as its starting point.
    const std::string first = picture();
    int n = 0;
    // A swap comes at most 60 frames away at 60 frames a second. The limit of 61 ends the loop if
    // the faces never change.
    while (picture() == first && n < 61) {
        frames(1);
        ++n;
    }
    ASSERT_NE(picture(), first);
    const std::string second = picture();
    // Both pets swap together: the penguin shows its second picture exactly when the panda does.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(find("penguinSprite"))->pictureName(),
              second == "panda2.png" ? "penguin2.png" : "penguin1.png");
    // The loop stopped on the frame of the swap, so 59 more frames still show the same face and
    // the 60th brings the other back.
    frames(59);
    EXPECT_EQ(picture(), second);
    frames(1);
    EXPECT_EQ(picture(), first);
}

TEST_F(PetSelectionTest, LeafFourDriftsTowardsXFiveHundredForty) {
    // First fall: from (580, 1026) towards (540, 1).
    const engine::Vec2 early = find("leaf4")->position();
    // The whole drift is 40 to the left, so an x above 570 means that less than a quarter of the
    // fall is over.
    EXPECT_LT(early.x, 580.0f);
    EXPECT_GT(early.x, 570.0f);
    int n = 0;
    // A fall takes ten seconds, about 600 frames, so 700 leaves room for one full fall and still
    // ends if the log line never comes.
    while (trace.indexOfLog("leaf4") == -1 && n < 700) {
        frames(1);
        ++n;
    }
    ASSERT_NE(trace.indexOfLog("leaf4"), -1);
    // The fall is over: restart at (504, 1026), and the next fall has just begun.
    EXPECT_EQ(find("leaf4")->position(), (engine::Vec2{504, 1026}));
    // Exactly one action: the finished fall is gone and the next one has been started in its
    // place.
    EXPECT_EQ(find("leaf4")->numberOfRunningActions(), 1u);
    // Leaf 2 is back at its start on the same frame, since the leaves fall for the same time
    // whatever their height.
    EXPECT_EQ(find("leaf2")->position(), (engine::Vec2{439, 832}));
    wait(5.0);
    // Half of the second fall: x has gone from 504 half of the 36 towards 540, to 522, and y has
    // dropped from 1026 to 513.5. Unlike the first fall, this one drifts to the right.
    EXPECT_NEAR(find("leaf4")->position().x, 504 + 36 * 0.5f, 0.5f);
    EXPECT_NEAR(find("leaf4")->position().y, 1026 - 1025 * 0.5f, 1.0f);
    EXPECT_NEAR(find("leaf1")->position().y, 683 - 682 * 0.5f, 1.0f);
}

}  // namespace
}  // namespace qt_test
