// Start-up, lifecycle and the scene framing around the banner.
#include <gtest/gtest.h>

#include <optional>

#include <engine/actions.h>
#include <engine/application.h>
#include <engine/audio.h>
#include <engine/platform.h>
#include <engine/sprite.h>
#include <engine/transition.h>
#include <engine/user_defaults.h>

#include "bridge/Callbacks.h"
#include "bridge/GoogleAnalytics.h"
#include "game_fixture.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/SceneFraming.h"
#include "shell/Startup.h"
#include "shell/TrackingId.h"

namespace qt_test {
namespace {

using engine::UserDefaults;

// Drives start-up, the lifecycle handlers and screen changes in-process, and judges them by what
// they leave behind: recorded Java calls, trace events in order, stored defaults and the running
// scene. Start-up adds calls and events of its own, so tests that look at a later step clear the
// trace or take a count just before it. Two parameterised suites run one body over a small table
// of cases, for the sound flag and for the banner's edge.
TEST_F(GameTest, StartupSetsTheTrackerFirstWritesBothDefaultsAndRunsTheSplash) {
    // Values left from an earlier run must not survive the start.
    UserDefaults::instance().setFloat("Scale_Ratio", 0.5f);
    UserDefaults::instance().setBool("Ad_Gravity_Bottom", false);
    // Flushing and reloading makes the old values come from the stored file, as they would after a
    // real earlier run.
    UserDefaults::instance().flush();
    UserDefaults::instance().reload();
    // Drops the events of the two writes above; otherwise writes[0] and writes[1] below would be
    // the test's own.
    trace.events.clear();

    startGame();

    ASSERT_FALSE(javaCalls.empty());
    // Being at the front proves that no other Java call came before the tracker was set.
    EXPECT_EQ(javaCalls.front(), std::string("setTrackerWithTrackingId(") + quimbletoft::trackingId() + ")");
    const auto writes = trace.ofKind("defaults");
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(stringField(*writes[0], "key"), "Scale_Ratio");
    EXPECT_EQ(stringField(*writes[1], "key"), "Ad_Gravity_Bottom");
    EXPECT_FLOAT_EQ(UserDefaults::instance().getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(UserDefaults::instance().getBool("Ad_Gravity_Bottom"));
    // Flushed: a fresh read of the file sees them.
    UserDefaults::instance().reload();
    EXPECT_FLOAT_EQ(UserDefaults::instance().getFloat("Scale_Ratio"), 1.0f);
    // The fallback is false, so a key that never reached the file cannot pass as true.
    EXPECT_TRUE(UserDefaults::instance().getBool("Ad_Gravity_Bottom", false));

    auto& director = engine::Director::instance();
    EXPECT_EQ(director.winSize(), (engine::Size{1024, 768}));
    EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60.0);
    ASSERT_EQ(runningClass(), "SplashActivity");
    // Unscaled and anchored on the middle of its top edge, its origin at the window's.
    EXPECT_FLOAT_EQ(running()->scaleY(), 1.0f);
    EXPECT_EQ(running()->anchorPoint(), (engine::Vec2{0.5f, 1.0f}));
    EXPECT_EQ(running()->position(), (engine::Vec2{0, 0}));
}

TEST_F(GameTest, MissingAnalyticsClassIsLoggedAndTheGameGoesOn) {
    // Both methods go before the start, because start-up itself already sets the tracker.
    removeJavaMethod("setTrackerWithTrackingId");
    removeJavaMethod("sendScreen");
    startAtMainMenu();
    const auto logs = trace.logs();
    EXPECT_NE(trace.indexOfLog("Failed to find static method of setTrackerWithTrackingId"), -1);
    const long called = trace.indexOfLog("called");
    ASSERT_NE(called, -1);
    // Searching from "called" and expecting the very next index ties this failure to the screen
    // report: if "called" is log 4, the failure must be log 5.
    EXPECT_EQ(trace.indexOfLog("Failed to find static method of sendScreen", called), called + 1);
    EXPECT_EQ(runningClass(), "HelloWorld");
}

// Makes the same call once with the Java method present and once without it, so both the reporting
// path and the failure path are searched for the id. Only the first call reaches javaCalls.
TEST_F(GameTest, TrackingIdGoesToJavaAndNeverToTheLogOrTrace) {
    const std::string id = "UA-424242-7";
    GoogleAnalytics::setTrackerWithTrackingId(id);  // found
    removeJavaMethod("setTrackerWithTrackingId");
    GoogleAnalytics::setTrackerWithTrackingId(id);  // missing
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"setTrackerWithTrackingId(" + id + ")"}));
    const auto logs = trace.logs();
    EXPECT_EQ(logs, (std::vector<std::string>{"Failed to find static method of setTrackerWithTrackingId"}));
    for (const auto& line : logs) EXPECT_EQ(line.find(id), std::string::npos) << line;
    // Not in any trace event either: the Java call is reported with the argument hidden.
    for (const auto& event : trace.events)
        for (const auto& [key, value] : event.fields) {
            // A field holds one of several types and get_if gives null for the others, so plain
            // strings and lists of strings are each searched and the rest skipped.
            if (const auto* text = std::get_if<std::string>(&value)) {
                EXPECT_EQ(text->find(id), std::string::npos) << key;
            }
            if (const auto* list = std::get_if<std::vector<std::string>>(&value)) {
                for (const auto& item : *list) EXPECT_EQ(item.find(id), std::string::npos) << key;
            }
        }
}

// Calls the renderer's init again while the game is up. The same application and scene pointers,
// and no new scene event, show that nothing was restarted; the observer shows that the foreground
// event was sent exactly once.
TEST_F(GameTest, SecondRendererInitRecoversGraphicsAndKeepsTheRunningScene) {
    startAtMainMenu();
    engine::Application* app = engine::Application::instance();
    engine::Scene* before = running();
    int notified = 0;
    const int observer = engine::addObserver("event_come_to_foreground", [&notified] { ++notified; });
    const size_t scenesBefore = trace.ofKind("scene").size();

    quimbletoft::rendererInit(1024, 768);
    frames(2);

    // The callback holds a reference to the local counter, so it must be gone before the test
    // returns.
    engine::removeObserver(observer);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(engine::Application::instance(), app);
    EXPECT_EQ(running(), before);
    EXPECT_EQ(trace.ofKind("scene").size(), scenesBefore);
}

TEST_F(GameTest, ButtonPressSoundCutsEverythingAndDropsUnusedTextures) {
    auto& cache = engine::Director::instance().textureCache();
    // The sprite holds on to its texture, which is why BG.png must outlast the purge that removes
    // leaf.png.
    auto kept = engine::Sprite::create("BG.png");
    cache.addImage("leaf.png");  // held by the cache only
    // An arbitrary start value that the call has to replace with the id of the sound it played.
    unsigned soundId = 1000;
    quimbletoft::buttonPressSound(soundId);
    std::vector<std::string> ops;
    int64_t playedId = 0;
    for (const auto* e : trace.ofKind("audio")) {
        ops.push_back(stringField(*e, "op") + ":" + stringField(*e, "name"));
        if (stringField(*e, "op") == "play") playedId = static_cast<int64_t>(numberField(*e, "id"));
    }
    // The second stopAll follows the play, so the press sound itself is stopped as well as what
    // played before it.
    EXPECT_EQ(ops, (std::vector<std::string>{"stopAll:", "play:BtnpressSound.mp3", "stopAll:"}));
    EXPECT_EQ(static_cast<int64_t>(soundId), playedId);
    EXPECT_EQ(cache.find("leaf.png"), nullptr);
    EXPECT_NE(cache.find("BG.png"), nullptr);
}

// One row of the lifecycle table. An empty list means that no volume change may be traced at all,
// which is stricter than expecting an unchanged value.
struct LifecycleCase {
    int soundOn;
    std::vector<double> backgroundVolumes;  // music then effects
    std::vector<double> foregroundVolumes;
};

class LifecycleTest : public GameTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, BackgroundStopsTheLoopAndQuietsSoundOnlyWhenSoundIsOn) {
    const auto& c = GetParam();
    startAtMainMenu();
    sound_On_Off = c.soundOn;
    auto& director = engine::Director::instance();

    // Entering the main menu may trace volumes too; only those of the handler are to be counted.
    trace.events.clear();
    quimbletoft::enterBackground();
    EXPECT_FALSE(director.isAnimating());
    // Music values are collected first and effects appended, matching the order in the case. The
    // order in which the handler set the two is therefore not checked.
    std::vector<double> got = trace.audioValues("musicVolume");
    for (double v : trace.audioValues("effectsVolume")) got.push_back(v);
    EXPECT_EQ(got, c.backgroundVolumes);
    // No time passes for the game while it is in the background.
    const uint64_t frameCount = director.frameCount();
    // Five frames are asked for while the loop is stopped, and the director's count must not move.
    frames(5);
    EXPECT_EQ(director.frameCount(), frameCount);

    trace.events.clear();
    quimbletoft::enterForeground();
    EXPECT_TRUE(director.isAnimating());
    got = trace.audioValues("musicVolume");
    for (double v : trace.audioValues("effectsVolume")) got.push_back(v);
    EXPECT_EQ(got, c.foregroundVolumes);
}

// With sound on, both volumes go to 0 and come back as 10. With sound off both lists are empty, so
// returning to the foreground cannot turn a muted game loud.
INSTANTIATE_TEST_SUITE_P(SoundFlag, LifecycleTest,
                         ::testing::Values(LifecycleCase{1, {0.0, 0.0}, {10.0, 10.0}}, LifecycleCase{0, {}, {}}),
                         [](const auto& p) { return std::string(p.param.soundOn ? "SoundOn" : "SoundOff"); });

struct AnchorCase {
    std::optional<bool> adGravityBottom;  // nothing = key missing
    engine::Vec2 anchor;
};

class SceneAnchorTest : public GameTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(SceneAnchorTest, NewScenesPivotOnTheEdgeAwayFromTheBanner) {
    const auto& c = GetParam();
    // Installs the framing directly instead of calling startGame, since start-up writes
    // Ad_Gravity_Bottom as true and would overwrite the false and missing cases.
    engine::Director::instance().setSceneFraming(&quimbletoft::sceneFraming());
    // The missing case writes nothing, so it depends on the key not being stored at this point.
    if (c.adGravityBottom) UserDefaults::instance().setBool("Ad_Gravity_Bottom", *c.adGravityBottom);
    auto scene = engine::Scene::create();
    EXPECT_EQ(scene->anchorPoint(), c.anchor);
    EXPECT_TRUE(scene->ignoresAnchorForPosition());
}

// A y of 1.0 is the top edge and 0.0 the bottom. A missing key gives the same anchor as false,
// (0.5, 0.0).
INSTANTIATE_TEST_SUITE_P(AdGravity, SceneAnchorTest,
                         ::testing::Values(AnchorCase{true, {0.5f, 1.0f}}, AnchorCase{false, {0.5f, 0.0f}},
                                           AnchorCase{std::nullopt, {0.5f, 0.0f}}),
                         [](const auto& p) {
                             if (!p.param.adGravityBottom) return std::string("Missing");
                             return std::string(*p.param.adGravityBottom ? "Bottom" : "Top");
                         });

TEST_F(GameTest, ViewScaleIsCarriedToEveryLaterScreenFromItsFirstFrame) {
    startGame();
    quimbletoft::callbacks::ScaleMyView("90");
    quimbletoft::callbacks::ScaleMyView("90");  // scales with 91: 0.92
    EXPECT_FLOAT_EQ(UserDefaults::instance().getFloat("Scale_Ratio"), 0.92f);
    wait(0.6);
    engine::Scene* splash = running();
    EXPECT_FLOAT_EQ(splash->scaleY(), 0.92f);

    // Splash -> main menu: a plain switch, while a scale action still runs on the splash.
    quimbletoft::callbacks::ScaleMyView("90");  // same value: no new action
    // Five seconds is far longer than the switch takes, so the action is certainly unfinished when
    // the splash is left.
    splash->runAction(engine::scaleTo(5.0, 1.0f, 0.5f));
    // Shares ownership of the splash, so that its scale and actions can still be read once the
    // director has moved on.
    auto keepSplash = std::static_pointer_cast<engine::Scene>(splash->shared_from_this());
    // The splash maps touches through the squeeze into its own space.
    tap(onScreenCentreOf("playSprite"));
    frames(1);
    ASSERT_EQ(runningClass(), "HelloWorld");
    EXPECT_FLOAT_EQ(running()->scaleY(), 0.92f);
    // The scene left behind is back at full scale with its action stopped; the squeeze belongs to
    // the running scene.
    EXPECT_FLOAT_EQ(keepSplash->scaleY(), 1.0f);
    EXPECT_EQ(keepSplash->numberOfRunningActions(), 0u);

    // Main menu -> pet selection through the page turn: the transition scene and the target
    // scene each take the squeeze when they become the running one.
    down(centreOf("playSprite"));
    // One frame enters the page turn without finishing it, so the running scene is still the
    // transition; the 0.6 second wait below lets it end.
    frames(1);
    ASSERT_TRUE(running()->isTransition());
    EXPECT_FLOAT_EQ(running()->scaleY(), 0.92f);
    wait(0.6);
    ASSERT_EQ(runningClass(), "level_sel");
    EXPECT_FLOAT_EQ(running()->scaleY(), 0.92f);
    EXPECT_EQ(running()->anchorPoint(), (engine::Vec2{0.5f, 1.0f}));

    // The way back is a page turn onto a newly opened menu, which must pick up the stored 0.92 as
    // well.
    back();
    wait(0.6);
    ASSERT_EQ(runningClass(), "HelloWorld");
    EXPECT_FLOAT_EQ(running()->scaleY(), 0.92f);
}

}  // namespace
}  // namespace qt_test
