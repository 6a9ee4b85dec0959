// What the player calls on the game: the host entry points (start-up and GL recovery,
// lifecycle), the incoming Java calls, and the shared variables for dumps. The real game
// fills these in gameHooks(); tests of the runner may bring a small scene of their own.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace player {

struct GameHooks {
    // The renderer's native initialisation with the surface size in pixels (first call
    // starts the game, later ones recover the graphics after a lost context).
    std::function<void(int width, int height)> rendererInit;
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    // Before the first start: the game starts with sound off, as if its sound button had been
    // pressed (--mute, or "sound = off" in a config file).
    std::function<void()> startWithSoundOff;
    // Whether the game's sound flag is on now.
    std::function<bool()> soundOn;
    // The incoming calls of the Java side.
    std::function<void(const std::string& text)> scaleMyView;
    std::function<void()> isAdColonyAdAvailable;
    std::function<void()> adColonyVideoShown;
    std::function<void()> saveShareCallback;
    // The shared game variables by name, for the dump's "globals".
    std::function<nlohmann::ordered_json()> globals;
};

// The hooks of the real game (the qt_game library).
GameHooks gameHooks();

}  // namespace player
