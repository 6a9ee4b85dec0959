// The table of the nine screens, one row each, and the moves between them. Every fact about a
// screen that more than one place needs (its class name, how it is built, its analytics name,
// its moods, the screens its navigation can lead to) is in its row; everything else reads it.
// Every move builds its target first and then hands it to the director; a screen that is not
// part of the game yet is reported with one log line and the running screen stays as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <engine/scene.h>

#include "shell/Mood.h"
#include "shell/ScreenClass.h"

namespace quimbletoft {

// A screen the navigation of another can lead to. `carriesHairdo`: the move carries the
// salon's hairdo (Level_Maintain is 1 while the target is built).
struct NextScreen {
    ScreenClass screen{};
    bool carriesHairdo = false;
};

inline constexpr size_t kMaxNextScreens = 4;

// The pictures a screen of that class shows as it opens with that Level_Maintain.
using PictureList = std::vector<std::string> (*)(ScreenClass screen, int32_t levelMaintain);

// Keeps the first of each name, in their order. Without copying a name: lists of hundreds are
// made while a tap opens a screen.
void dropRepeatedNames(std::vector<std::string>& names);

struct ScreenRow {
    ScreenClass screen;
    std::string_view className;
    // A freshly built scene of the class; null when it is not part of the game yet.
    engine::ScenePtr (*build)();
    // Every picture the screen shows as it opens with that Level_Maintain and the shared state
    // as it is now, and the pictures of its moods: what is read ahead before it can open.
    PictureList pictures;
    // The name the screen is reported to analytics under; empty for a screen not reported.
    std::string_view analyticsName;
    std::span<const MoodRow> moods;
    std::array<NextScreen, kMaxNextScreens> next{};
    size_t nextCount = 0;

    std::span<const NextScreen> nextScreens() const { return {next.data(), nextCount}; }
};

// Every screen's row, in the order of ScreenClass.
std::span<const ScreenRow> screenTable();
const ScreenRow& screenRow(ScreenClass screen);

// The class name, as screens, dumps and the trace call it.
std::string_view screenClassName(ScreenClass screen);
// The screen of that class name, if it is one of the nine.
std::optional<ScreenClass> screenClassNamed(std::string_view name);

// A freshly built scene of that class; null when the class is not part of the game yet. Once
// built, the pictures of the screens it can lead to are read ahead (readAheadFrom).
engine::ScenePtr buildScene(ScreenClass screen);

// What `current` has the texture cache read ahead: the pictures of every screen its
// navigation can lead to, each with the Level_Maintain it will be built with, and its own
// pictures not shown yet (its other moods). Each name once.
std::vector<std::string> picturesAhead(ScreenClass current, int32_t levelMaintain);
// Has the texture cache read those pictures (with Level_Maintain as it is now) off the frame,
// so that no move out of `current` and no mood waits for a file. Only the latest list is kept.
void readAheadFrom(ScreenClass current);

// Builds the target and replaces the running scene with it through the 0.5 s backwards page
// turn / at once. Returns false, after one log line, when the target is not built yet.
bool pageTurnTo(ScreenClass target);
bool switchTo(ScreenClass target);

}  // namespace quimbletoft
