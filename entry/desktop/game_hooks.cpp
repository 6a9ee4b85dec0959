// The player's link to the real game.
#include "game_hooks.h"

#include "bridge/Callbacks.h"
#include "shell/GameState.h"
#include "shell/Startup.h"
#include "trace_writer.h"

namespace player {
namespace {

// Takes a snapshot of the game's global variables at the moment of the call. The ordered JSON type
// keeps keys in the order they are inserted, so moving a line here changes the order in the
// output.
nlohmann::ordered_json globals() {
    using Json = nlohmann::ordered_json;
    // Reads kHairStrandCount entries without a check, so an array passed in must hold at least
    // that many. The same goes for the float version below.
    auto ints = [](const int32_t* values) {
        Json a = Json::array();
        for (int i = 0; i < kHairStrandCount; ++i) a.push_back(values[i]);
        return a;
    };
    auto floats = [](const float* values) {
        Json a = Json::array();
        for (int i = 0; i < kHairStrandCount; ++i) a.push_back(tidy(values[i]));
        return a;
    };
    Json g;
    g["sound_On_Off"] = sound_On_Off;
    g["Level_Maintain"] = Level_Maintain;
    g["Character_HairStyle"] = ints(Character_HairStyle);
    g["Character_HairColor"] = ints(Character_HairColor);
    g["Character_HairRotate"] = floats(Character_HairRotate);
    g["Character_HairScaleX"] = floats(Character_HairScaleX);
    g["Character_HairScaleY"] = floats(Character_HairScaleY);
    g["cat_dressup_background"] = cat_dressup_background;
    g["cat_dressup_dress"] = cat_dressup_dress;
    g["cat_dressup_sunglass"] = cat_dressup_sunglass;
    g["cat_dressup_toy"] = cat_dressup_toy;
    g["cat_dressup_scaf"] = cat_dressup_scaf;
    g["cat_dressup_shoes"] = cat_dressup_shoes;
    g["ScalePixels"] = tidy(ScalePixels);
    g["deviceCheck"] = deviceCheck;
    return g;
}

}  // namespace

// The hooks capture nothing and reach the game through its global functions and variables, so the
// returned object can be copied and kept freely.
GameHooks gameHooks() {
    GameHooks hooks;
    hooks.rendererInit = [](int width, int height) { quimbletoft::rendererInit(width, height); };
    hooks.enterBackground = [] { quimbletoft::enterBackground(); };
    hooks.enterForeground = [] { quimbletoft::enterForeground(); };
    hooks.startWithSoundOff = [] { quimbletoft::startWithSoundOff(); };
    // Reads the variable on each call, so it follows later changes; a value other than 1 counts as
    // off.
    hooks.soundOn = [] { return sound_On_Off == 1; };
    hooks.scaleMyView = [](const std::string& text) { quimbletoft::callbacks::ScaleMyView(text); };
    hooks.isAdColonyAdAvailable = [] { quimbletoft::callbacks::isAdColonyAdAvailable(); };
    hooks.adColonyVideoShown = [] { quimbletoft::callbacks::AdColonyVideoShown(); };
    hooks.saveShareCallback = [] { quimbletoft::callbacks::saveShareCallback(); };
    // Stores the function, not its result: the values are collected when the hook is called.
    hooks.globals = globals;
    return hooks;
}

}  // namespace player
