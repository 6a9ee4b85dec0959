// What differs between the panda's salon and the penguin's: pictures, a few places and sizes,
// and where the buttons lead. The tools, the strands and the touch handling are the same.
#pragma once

#include <string_view>

#include <engine/types.h>

#include "shell/ScreenClass.h"

namespace quimbletoft {

struct SalonProfile {
    // The screen: its row in the screen table gives its class name, analytics name and moods.
    ScreenClass screen;
    // Offset of the Home button from the menu's centre.
    engine::Vec2 homeItemAt;
    // x scale of the Home, Bath and Dress-up buttons, times the scene's x factor.
    float buttonScaleX;
    // Picture the sound button is created with (it is out of sight and re-pictured at once).
    const char* soundItemPicture;
    // The pet's first picture, also put back on it after each oiling move.
    const char* petPicture;
    engine::Vec2 petAt;
    // Where the Bath and Dress-up buttons and the back key lead.
    ScreenClass bath;
    ScreenClass dressUp;
    ScreenClass backKey;
};

inline constexpr SalonProfile kPandaSalon{
    ScreenClass::Level4_Cat_HairCut,
    {-300, 330},
    0.8f,
    "bath_soundon.png",
    "panda_play_normal1.png",
    {500, 200},
    ScreenClass::Level4_Cat_Bath,
    ScreenClass::Level4_Cat_DressUp,
    ScreenClass::level_sel,
};

// The penguin's back key goes to the main menu, not to the pet selection.
inline constexpr SalonProfile kPenguinSalon{
    ScreenClass::santa_female,
    {-460, 330},
    1.0f,
    "play_sound_ipad.png",
    "penguin_play_normal1.png",
    {505, 240},
    ScreenClass::Level3_Dog_Bath,
    ScreenClass::Level3_Dog_DressUp,
    ScreenClass::HelloWorld,
};

}  // namespace quimbletoft
