// Moving between screens: every move replaces the running scene with a freshly built one,
// either through the 0.5 s backwards page turn or at once. No scene stack is used.
#pragma once

#include <engine/scene.h>

namespace quimbletoft {

// Length of the page turn used by back keys, the main menu's play sprite and the pet taps.
inline constexpr double kPageTurnSeconds = 0.5;

// Replaces the running scene with `target` through the 0.5 s backwards page turn.
void pageTurnTo(engine::ScenePtr target);
// Replaces the running scene with `target` at once.
void switchTo(engine::ScenePtr target);

// The button press sound of the activity screens: stop all effects, play
// "BtnpressSound.mp3" once and keep its id in `soundId`, stop all effects again, and drop the
// textures no node uses.
void buttonPressSound(unsigned& soundId);

}  // namespace quimbletoft
