// The splash screen: its play button and back key.
#include <gtest/gtest.h>

#include <cstdio>

#include "game_fixture.h"
#include "shell/GameState.h"

namespace qt_test {
namespace {

// Starts the game through the fixture and looks at the first screen from three sides: what it asks
// of Java and where its sprites stand, what a touch on the button leads to, and what the back key
// does. The touch and key tests send their input, run one frame and then read the outcome from the
// recorded Java calls, the trace and the class name of the running scene. The touch cases are a
// table, so one test body covers both outcomes.
TEST_F(GameTest, SplashHidesThePromotionButtonAndReportsNoScreen) {
    startGame();
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"setTrackerWithTrackingId()", "hideMore()"}));
    ASSERT_NE(find("splashSprite"), nullptr);
    EXPECT_EQ(find("splashSprite")->position(), (engine::Vec2{512, 384}));
    EXPECT_EQ(find("playSprite")->position(), (engine::Vec2{538, 203}));
}

struct SplashTouchCase {
    const char* name;
    bool beginsInside;
    bool endsInside;
    bool opensMenu;
};

class SplashTouchTest : public GameTest, public ::testing::WithParamInterface<SplashTouchCase> {};

TEST_P(SplashTouchTest, OnlyWhereTheFingerLiftsCounts) {
    const auto& c = GetParam();
    startGame();
    sound_On_Off = 0;  // the music starts whatever the flag says
    const engine::Vec2 inside = centreOf("playSprite");
    const engine::Vec2 outside{40, 700};
    down(c.beginsInside ? inside : outside);
    // A point that is neither of the two ends, so each case has a drag between the press and the
    // lift.
    move({300, 300});
    const engine::Vec2 end = c.endsInside ? inside : outside;
    up(end);
    frames(1);

    EXPECT_EQ(runningClass(), c.opensMenu ? "HelloWorld" : "SplashActivity");
    const auto logs = trace.logs();
    char coordinates[64];
    // %2.0f prints whole numbers, so a lift outside gives "ccp(POSX*40,POSY*700)". The line is
    // expected whether or not the menu opens, which is why it is looked up before the branch.
    std::snprintf(coordinates, sizeof coordinates, "ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(end.x),
                  static_cast<double>(end.y));
    const long ccp = trace.indexOfLog(coordinates);
    EXPECT_NE(ccp, -1) << coordinates;
    if (c.opensMenu) {
        EXPECT_EQ(trace.audioNames("playMusic"), (std::vector<std::string>{"jungle_instrument.mp3"}));
        EXPECT_EQ(trace.audioValues("musicVolume"), (std::vector<double>{10.0}));
        // The menu is built (and reports itself) before "method called" is logged.
        const long built = trace.indexOfLog("called");
        const long methodCalled = trace.indexOfLog("method called");
        EXPECT_LT(built, methodCalled);
        EXPECT_EQ(methodCalled + 1, ccp);
    } else {
        EXPECT_TRUE(trace.audioNames("playMusic").empty());
        EXPECT_EQ(trace.indexOfLog("method called"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Touches, SplashTouchTest,
                         ::testing::Values(SplashTouchCase{"InsideInside", true, true, true},
                                           SplashTouchCase{"OutsideInside", false, true, true},
                                           SplashTouchCase{"InsideOutside", true, false, false},
                                           SplashTouchCase{"OutsideOutside", false, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameTest, SplashBackKeyAsksTheActivityOnly) {
    startGame();
    // Starting up has already recorded setTrackerWithTrackingId() and hideMore(); left in the
    // list, they would fail the exact comparison below.
    javaCalls.clear();
    back();
    frames(1);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"getInstance()"}));
    EXPECT_NE(trace.indexOfLog("Open Web View......"), -1);
    EXPECT_NE(trace.indexOfLog("Back Key Click"), -1);
    EXPECT_EQ(runningClass(), "SplashActivity");
}

}  // namespace
}  // namespace qt_test
