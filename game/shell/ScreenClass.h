// The nine screens of the game, by class. The table in Screens.h gives each its name, builder,
// analytics name, moods and the screens it can lead to.
#pragma once

#include <cstddef>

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

inline constexpr size_t kScreenCount = static_cast<size_t>(ScreenClass::Level4_Cat_DressUp) + 1;

}  // namespace quimbletoft
