// The nine screens by class, and the moves between them. Every move builds its target first
// and then hands it to the director; a screen that is not part of the game yet is reported
// with one log line and the running screen stays as it is.
#pragma once

#include <optional>
#include <string_view>

#include <engine/scene.h>

namespace quimbletoft {

enum class ScreenClass {
    SplashActivity,
    HelloWorld,
    level_sel,
    Level3_Dog_Bath,
    santa_female,
    Level3_Dog_DressUp,
    Level4_Cat_Bath,
    Level4_Cat_HairCut,
    Level4_Cat_DressUp,
};

// The class name, as screens, dumps and the trace call it.
std::string_view screenClassName(ScreenClass screen);
// The screen of that class name, if it is one of the nine.
std::optional<ScreenClass> screenClassNamed(std::string_view name);

// A freshly built scene of that class; null when the class is not part of the game yet.
engine::ScenePtr buildScene(ScreenClass screen);

// Builds the target and replaces the running scene with it through the 0.5 s backwards page
// turn / at once. Returns false, after one log line, when the target is not built yet.
bool pageTurnTo(ScreenClass target);
bool switchTo(ScreenClass target);

}  // namespace quimbletoft
