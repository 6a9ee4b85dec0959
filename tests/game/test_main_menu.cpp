// The main menu: entry calls, faces, leaves, the play sprite, the back key and the settings
// panel with its sound toggle and share capture.
#include <gtest/gtest.h>

#include <filesystem>

#include <engine/image.h>
#include <engine/menu.h>
#include <engine/sprite.h>

#include "frontend/HelloWorld.h"
#include "game_fixture.h"
#include "shell/GameState.h"
#include "shell/Screens.h"
#include "shell/Startup.h"

namespace qt_test {
namespace {

class MainMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startAtMainMenu();
        javaCalls.clear();
        trace.events.clear();
    }
    engine::MenuItemImage* button(const char* name) const { return dynamic_cast<engine::MenuItemImage*>(find(name)); }
    engine::Sprite* sprite(const char* name) const { return dynamic_cast<engine::Sprite*>(find(name)); }
    int panelSounds() const {
        int n = 0;
        for (const auto& name : trace.audioNames("play")) n += name == "other button.mp3";
        return n;
    }
};

TEST_F(GameTest, MainMenuMakesItsEntryCallsInOrder) {
    startGame();
    javaCalls.clear();
    tap(centreOf("playSprite"));
    EXPECT_EQ(javaCalls,
              (std::vector<std::string>{"mainScreenTrue()", "showMore()", "sendScreen(Quimbletoft_HelloWorld)"}));
}

TEST_F(MainMenuTest, LayoutAndClosedPanel) {
    EXPECT_EQ(sprite("bgSprite")->pictureName(), "BG.png");
    EXPECT_EQ(sprite("pandaSprite")->position(), (engine::Vec2{327, 440}));
    EXPECT_EQ(sprite("penguinSprite")->position(), (engine::Vec2{710, 420}));
    EXPECT_EQ(sprite("playSprite")->position(), (engine::Vec2{518, 350}));
    // The three panel buttons sit at (80, 160) on screen, the settings button drawn on top.
    for (const char* name : {"settingButton", "soundButton", "shareButton"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(button(name)->position(), (engine::Vec2{80, -110}));
        EXPECT_FLOAT_EQ(button(name)->scaleX(), 0.8f);
        EXPECT_FLOAT_EQ(button(name)->scaleY(), 1.0f);
    }
    EXPECT_EQ(find("panelMenu")->position(), (engine::Vec2{0, 270}));
    EXPECT_EQ(find("panelMenu")->zOrder(), 5);
    EXPECT_GT(button("settingButton")->drawOrder(), button("shareButton")->drawOrder());
    EXPECT_GT(button("shareButton")->drawOrder(), button("soundButton")->drawOrder());
    EXPECT_EQ(button("settingButton")->tag(), HelloWorld::kSettingTag);
    EXPECT_EQ(button("soundButton")->tag(), HelloWorld::kSoundTag);
    EXPECT_EQ(button("shareButton")->tag(), HelloWorld::kShareTag);
    EXPECT_EQ(button("soundButton")->pictureName(), "soundon.png");
    EXPECT_FALSE(button("soundButton")->isEnabled());
    EXPECT_FALSE(button("shareButton")->isEnabled());
}

TEST_F(MainMenuTest, FacesBlinkEverySecondStartingWithTheSecondPictures) {
    wait(0.9);
    EXPECT_EQ(sprite("pandaSprite")->pictureName(), "panda1.png");
    wait(0.15);
    EXPECT_EQ(sprite("pandaSprite")->pictureName(), "panda2.png");
    EXPECT_EQ(sprite("penguinSprite")->pictureName(), "penguin2.png");
    wait(1.0);
    EXPECT_EQ(sprite("pandaSprite")->pictureName(), "panda1.png");
    EXPECT_EQ(sprite("penguinSprite")->pictureName(), "penguin1.png");
}

TEST_F(MainMenuTest, LeavesFallForTenSecondsAndStartOverAgain) {
    wait(5.0);
    // Half way: every leaf is half way between its start and y = 1.
    EXPECT_NEAR(find("leaf1")->position().y, (683 + 1) / 2.0f, 3.0f);
    EXPECT_NEAR(find("leaf2")->position().y, (1232 + 1) / 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(find("leaf3")->position().x, 986);
    wait(5.1);
    for (const char* line : {"leaf1", "leaf2", "leaf3", "leaf4"}) EXPECT_NE(trace.indexOfLog(line), -1) << line;
    // The next fall has begun from the start positions.
    EXPECT_GT(find("leaf2")->position().y, 1150.0f);
    EXPECT_GT(find("leaf4")->position().y, 1250.0f);
    EXPECT_EQ(find("leaf4")->numberOfRunningActions(), 1u);
    wait(5.0);
    // 5.1 s into its second fall.
    EXPECT_NEAR(find("leaf4")->position().y, 1326 - 1325 * 0.51f, 3.0f);
}

TEST_F(MainMenuTest, PlaySpriteStopsTheTimersAndPageTurnsToThePetSelection) {
    down(centreOf("playSprite"));
    EXPECT_FALSE(screen()->isScheduled("faceMethod"));
    EXPECT_FALSE(screen()->isScheduled("MyMethod"));
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "showMore()", "mainScreenFalse()",
                                                   "sendScreen(Quimbletoft_level_sel)"}));
    const auto scenes = trace.ofKind("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(stringField(*scenes[0], "scene"), "level_sel");
    EXPECT_EQ(stringField(*scenes[0], "transition"), "pageTurn");
    EXPECT_DOUBLE_EQ(numberField(*scenes[0], "duration"), 0.5);
    EXPECT_EQ(numberField(*scenes[0], "backwards"), 1.0);
    wait(0.6);
    EXPECT_EQ(runningClass(), "level_sel");
}

// Squeezed around the banner the menu is drawn shorter: a touch anywhere on the drawn play
// button still starts the game.
TEST_F(GameTest, UnderEverySqueezeATouchOnTheDrawnPlayButtonStartsTheGame) {
    startGame();
    expectTapsAllOverOpen(quimbletoft::ScreenClass::HelloWorld, "playSprite", "level_sel");
}

TEST_F(MainMenuTest, TouchThatBeginsOutsideThePlaySpriteDoesNotStartTheGame) {
    const engine::Vec2 play = centreOf("playSprite");
    down({play.x, 740});
    move(play);
    up(play);
    frames(2);
    EXPECT_EQ(runningClass(), "HelloWorld");
    EXPECT_TRUE(javaCalls.empty());
    EXPECT_NE(trace.indexOfLog("X:" + std::to_string(play.x) + ",Y:740.000000"), -1);
}

TEST_F(MainMenuTest, BackKeyOpensTheWebViewCallAndStays) {
    back();
    frames(1);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"getInstance()"}));
    const long open = trace.indexOfLog("Open Web View......");
    ASSERT_NE(open, -1);
    EXPECT_EQ(trace.indexOfLog("Back Key Click"), open + 1);
    EXPECT_EQ(runningClass(), "HelloWorld");
}

TEST_F(MainMenuTest, OpeningSlidesTheButtonsOutAndUnlocksThemAfterOneSecond) {
    press("settingButton");
    EXPECT_EQ(panelSounds(), 1);
    const float w = button("soundButton")->boundingBox().width;
    ASSERT_GT(w, 0.0f);

    // Within the first second the sound button ignores taps.
    wait(0.5);
    const int flag = sound_On_Off;
    press("soundButton");
    EXPECT_EQ(sound_On_Off, flag);

    wait(0.55);
    EXPECT_TRUE(button("soundButton")->isEnabled());
    EXPECT_TRUE(button("shareButton")->isEnabled());
    EXPECT_TRUE(near(button("soundButton")->position().x, 80 + 1 * (w + 15)));
    EXPECT_TRUE(near(button("shareButton")->position().x, 80 + 2 * (button("shareButton")->boundingBox().width + 15)));
    EXPECT_FLOAT_EQ(button("soundButton")->position().y, -110);
    press("soundButton");
    EXPECT_EQ(sound_On_Off, 1 - flag);
}

TEST_F(MainMenuTest, ClosingWhileOpeningReversesAndCancelsTheUnlock) {
    press("settingButton");
    wait(0.3);
    const float midway = button("soundButton")->position().x;
    EXPECT_GT(midway, 80.0f);
    press("settingButton");  // at once: the buttons turn back from where they are
    EXPECT_EQ(panelSounds(), 2);
    frames(1);
    EXPECT_LT(button("soundButton")->position().x, midway);
    wait(1.5);
    EXPECT_EQ(button("soundButton")->position(), (engine::Vec2{80, -110}));
    EXPECT_EQ(button("shareButton")->position(), (engine::Vec2{80, -110}));
    EXPECT_FALSE(button("soundButton")->isEnabled());
    EXPECT_FALSE(button("shareButton")->isEnabled());
    // Closed again: the settings button opens it once more.
    press("settingButton");
    wait(1.1);
    EXPECT_TRUE(button("soundButton")->isEnabled());
}

TEST_F(MainMenuTest, SoundOffSilencesAtOnceAndSurvivesBackgroundAndTheNextScreens) {
    press("settingButton");
    wait(1.1);
    trace.events.clear();
    press("soundButton");
    EXPECT_EQ(sound_On_Off, 0);
    EXPECT_EQ(trace.audioValues("musicVolume"), (std::vector<double>{0.0}));
    EXPECT_EQ(trace.audioValues("effectsVolume"), (std::vector<double>{0.0}));
    EXPECT_EQ(panelSounds(), 1);  // played whatever the flag says
    EXPECT_EQ(button("soundButton")->normalImage()->pictureName(), "soundoff.png");
    EXPECT_EQ(button("soundButton")->selectedImage()->pictureName(), "soundoff.png");

    trace.events.clear();
    quimbletoft::enterBackground();
    quimbletoft::enterForeground();
    EXPECT_TRUE(trace.audioValues("musicVolume").empty());
    EXPECT_TRUE(trace.audioValues("effectsVolume").empty());

    // The pet selection does not resume the music with sound off.
    down(centreOf("playSprite"));
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
    EXPECT_TRUE(trace.audioNames("resumeMusic").empty());

    // Back at the main menu the sound button shows the flag.
    back();
    wait(0.6);
    ASSERT_EQ(runningClass(), "HelloWorld");
    EXPECT_EQ(button("soundButton")->pictureName(), "soundoff.png");

    press("settingButton");
    wait(1.1);
    trace.events.clear();
    press("soundButton");
    EXPECT_EQ(sound_On_Off, 1);
    EXPECT_EQ(trace.audioValues("musicVolume"), (std::vector<double>{10.0}));
    EXPECT_EQ(trace.audioValues("effectsVolume"), (std::vector<double>{10.0}));
    EXPECT_EQ(button("soundButton")->pictureName(), "soundon.png");
}

TEST_F(MainMenuTest, ShareSavesThePictureThenHandsItOnAndLocksTheScreenForTwoSeconds) {
    press("settingButton");
    wait(1.1);
    javaCalls.clear();
    trace.events.clear();
    press("shareButton");

    // Everything is back in place before the next frame; the picture is written off the frame
    // and handed on only once it is whole, at the start of the next one.
    EXPECT_EQ(find("playSprite")->position(), (engine::Vec2{518, 350}));
    for (const char* name : {"settingButton", "soundButton", "shareButton"}) EXPECT_TRUE(find(name)->isVisible());
    EXPECT_FALSE(button("soundButton")->isEnabled());
    EXPECT_FALSE(button("shareButton")->isEnabled());
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()"}));
    frames(1);
    const std::string file = dataDir + "Image_Save.png";
    ASSERT_TRUE(std::filesystem::exists(file));
    const engine::Image saved = engine::loadPng(file);
    EXPECT_EQ(saved.width, 1024);
    EXPECT_EQ(saved.height, 768);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "SaveImageAndroidJNI(Image_Save.png)"}));
    EXPECT_NE(trace.indexOfLog("Image Captured Successfully"), -1);

    // The promotion button comes back after 0.5 s.
    wait(0.55);
    EXPECT_EQ(javaCalls.back(), "showMore()");

    // The layer ignores touches for 2 s: the play sprite does nothing until then.
    wait(1.0);
    down(centreOf("playSprite"));
    frames(1);
    EXPECT_EQ(runningClass(), "HelloWorld");
    EXPECT_FALSE(button("shareButton")->isEnabled());
    wait(0.5);
    EXPECT_TRUE(button("shareButton")->isEnabled());
    down(centreOf("playSprite"));
    frames(1);
    EXPECT_TRUE(running()->isTransition());
}

TEST_F(MainMenuTest, FailedShareSaveIsLoggedAndNothingIsHandedOn) {
    // A folder in the way of the file makes the save fail.
    std::filesystem::create_directory(dataDir + "Image_Save.png");
    press("settingButton");
    wait(1.1);
    javaCalls.clear();
    trace.events.clear();
    press("shareButton");
    frames(1);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()"}));
    EXPECT_EQ(trace.indexOfLog("Image Captured Successfully"), -1);
    EXPECT_NE(trace.indexOfLog("Image Capture Failed: Image_Save.png was not saved, nothing is shared"), -1);
    EXPECT_EQ(find("playSprite")->position(), (engine::Vec2{518, 350}));
    wait(0.55);
    EXPECT_EQ(javaCalls.back(), "showMore()");
}

}  // namespace
}  // namespace qt_test
