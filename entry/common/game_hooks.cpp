// The player's link to the real game.
#include "game_hooks.h"

#include "bridge/Callbacks.h"
#include "dump.h"
#include "shell/GameState.h"
#include "shell/Startup.h"

namespace player {
namespace {

// Described afresh on each call, so a dump shows the variables as they are then.
nlohmann::ordered_json globals() { return stateToJson(quimbletoft::describeGameState()); }

}  // namespace

// Each hook forwards straight to the game and holds no state, so copies of the returned struct all
// act on the same game.
GameHooks gameHooks() {
    GameHooks hooks;
    hooks.rendererInit = [](int width, int height) { quimbletoft::rendererInit(width, height); };
    hooks.enterBackground = [] { quimbletoft::enterBackground(); };
    hooks.enterForeground = [] { quimbletoft::enterForeground(); };
    hooks.startWithSoundOff = [] { quimbletoft::startWithSoundOff(); };
    // Only the value 1 counts as on; any other value of the flag reads as off.
    hooks.soundOn = [] { return sound_On_Off == 1; };
    hooks.scaleMyView = [](const std::string& text) { quimbletoft::callbacks::ScaleMyView(text); };
    hooks.isAdColonyAdAvailable = [] { quimbletoft::callbacks::isAdColonyAdAvailable(); };
    hooks.adColonyVideoShown = [] { quimbletoft::callbacks::AdColonyVideoShown(); };
    hooks.saveShareCallback = [] { quimbletoft::callbacks::saveShareCallback(); };
    hooks.globals = globals;
    return hooks;
}

}  // namespace player
