// A running game for tests: the null renderer, the silent audio backend, a fresh writable
// folder, Java handlers that record every outgoing call, and a trace sink that records
// every event. The game starts through the host path (rendererInit) and is stepped by whole
// frames of 1/60 s; input is given in design units and delivered at once, between frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <engine/director.h>
#include <engine/node.h>
#include <engine/scene.h>
#include <engine/trace.h>

#include "shell/Screens.h"

namespace qt_test {

// The trace events of a run, with small readers for the kinds the tests look at.
class RecordingTrace : public engine::TraceSink {
public:
    void onEvent(const engine::TraceEvent& event) override;

    // Text of every "log" event, in order.
    std::vector<std::string> logs() const;
    // The "op" of every "audio" event with that op, with its "value" (volumes) or "name".
    std::vector<double> audioValues(const std::string& op) const;
    std::vector<std::string> audioNames(const std::string& op) const;
    // Every event of a kind.
    std::vector<const engine::TraceEvent*> ofKind(const std::string& kind) const;
    // Index of the first log event with that exact text at or after `from`, or -1.
    long indexOfLog(const std::string& text, size_t from = 0) const;

    std::vector<engine::TraceEvent> events;
    // The name of every missing picture or sound of the whole run, kept when a test clears
    // `events`.
    std::vector<std::string> missingAssets;
};

// Reads a field of an event; null when absent.
const engine::TraceValue* field(const engine::TraceEvent& event, const std::string& key);
std::string stringField(const engine::TraceEvent& event, const std::string& key);
double numberField(const engine::TraceEvent& event, const std::string& key);

// A run that asks for a picture or a sound that does not exist fails at its tear-down: a
// misspelt asset name is a fault only this catches. Tests that break assets on purpose say
// so with expectMissingAssets().
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // This test breaks or removes assets on purpose: their missing reports do not fail it.
    void expectMissingAssets() { m_missingAssetsExpected = true; }

    // Java methods the recording handlers answer; a method left out here is "missing".
    // Call before startGame().
    void removeJavaMethod(const std::string& method);
    // Starts the game the way a host does; the splash screen runs at the next frame.
    void launch();
    // Launches and runs the first frame (the splash screen).
    void startGame();
    // Starts the game and goes on to the main menu by tapping the splash's play button.
    void startAtMainMenu();
    // Starts at the main menu and page-turns to the pet selection.
    void startAtPetSelection();

    // Runs n frames of 1/60 s.
    void frames(int n);
    // Runs ceil(seconds x 60) frames.
    void wait(double seconds);
    // Touch 0 in design units, delivered at once.
    void down(engine::Vec2 at);
    void move(engine::Vec2 at);
    void up(engine::Vec2 at);
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }
    void back();
    // Touches the centre of the named node and lifts the finger there.
    void press(const std::string& name) { tap(centreOf(name)); }
    // A finger drawn from `from` to `to` in `steps` equal moves, and lifted there.
    void stroke(engine::Vec2 from, engine::Vec2 to, int steps);

    engine::Scene* running() const;
    // Class name of the running scene's layer ("transition" while one runs).
    std::string runningClass() const;
    // The running scene's first child (the screen's layer).
    engine::Node* screen() const;
    // The node with that member name in the running scene, or null.
    engine::Node* find(const std::string& name) const;
    // The centre of the named node's box in the running scene's coordinates.
    engine::Vec2 centreOf(const std::string& name) const;
    // The named node's box and its centre as the player sees them (through the scene's squeeze).
    engine::Rect onScreenBoxOf(const std::string& name) const;
    engine::Vec2 onScreenCentreOf(const std::string& name) const;
    // Under every framing around the banner, a tap anywhere on the drawn `sprite` of a fresh
    // `screen` opens the screen of class `opens`, and nothing else.
    void expectTapsAllOverOpen(quimbletoft::ScreenClass screen, const std::string& sprite, const std::string& opens);

    // Every outgoing Java call that a handler answered, as "method(arg,...)".
    std::vector<std::string> javaCalls;
    // Message boxes shown, as "title|message".
    std::vector<std::string> messageBoxes;
    RecordingTrace trace;
    std::string dataDir;

private:
    void registerJavaHandlers();
    std::set<std::string> m_missing;
    bool m_missingAssetsExpected = false;
};

// How the Java side frames the game around its banner: the scenes' y squeeze and the edge the
// banner sits at (the scenes pivot on the other one).
struct BannerSqueeze {
    const char* name;
    float scaleY;
    bool bannerAtBottom;
};
inline constexpr BannerSqueeze kBannerSqueezes[] = {
    {"NoSqueeze", 1.0f, true}, {"BannerAtTheBottom", 0.92f, true}, {"BannerAtTheTop", 0.92f, false}};
// The scenes built from now on take that framing, as the view-scale callback leaves it.
void squeezeLaterScenes(const BannerSqueeze& squeeze);
// Places all over a box: its centre and a point 10 % in from each corner.
std::vector<engine::Vec2> pointsAllOver(const engine::Rect& box);
// A hairdo and items a child brought from a salon, so that the rooms and salons restore them.
void carryAStyledPet();

// Finds a node by member name in a tree (depth first), or null.
engine::Node* findNode(engine::Node& root, const std::string& name);

inline bool near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

}  // namespace qt_test
