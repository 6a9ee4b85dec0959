#include "shell/Screens.h"

#include <array>

#include <engine/log.h>

#include "bath/Level3_Dog_Bath.h"
#include "bath/Level4_Cat_Bath.h"
#include "dressup/Level3_Dog_DressUp.h"
#include "dressup/Level4_Cat_DressUp.h"
#include "frontend/HelloWorld.h"
#include "frontend/SplashActivity.h"
#include "frontend/level_sel.h"
#include "salon/Level4_Cat_HairCut.h"
#include "salon/santa_female.h"
#include "shell/Navigation.h"

namespace quimbletoft {
namespace {

constexpr std::array<std::string_view, 9> kNames = {
    "SplashActivity",     "HelloWorld",      "level_sel",          "Level3_Dog_Bath",    "santa_female",
    "Level3_Dog_DressUp", "Level4_Cat_Bath", "Level4_Cat_HairCut", "Level4_Cat_DressUp",
};

// Builds the target, or says once that it does not exist yet.
engine::ScenePtr targetScene(ScreenClass target) {
    engine::ScenePtr scene = buildScene(target);
    if (!scene) {
        const std::string name(screenClassName(target));
        engine::log("%s is not part of the game yet: staying on this screen", name.c_str());
    }
    return scene;
}

}  // namespace

std::string_view screenClassName(ScreenClass screen) { return kNames[static_cast<size_t>(screen)]; }

std::optional<ScreenClass> screenClassNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<ScreenClass>(i);
    }
    return std::nullopt;
}

engine::ScenePtr buildScene(ScreenClass screen) {
    switch (screen) {
        case ScreenClass::SplashActivity: return SplashActivity::scene();
        case ScreenClass::HelloWorld: return HelloWorld::scene();
        case ScreenClass::level_sel: return level_sel::scene();
        case ScreenClass::Level3_Dog_Bath: return Level3_Dog_Bath::scene();
        case ScreenClass::santa_female: return santa_female::scene();
        case ScreenClass::Level3_Dog_DressUp: return Level3_Dog_DressUp::scene();
        case ScreenClass::Level4_Cat_Bath: return Level4_Cat_Bath::scene();
        case ScreenClass::Level4_Cat_HairCut: return Level4_Cat_HairCut::scene();
        case ScreenClass::Level4_Cat_DressUp: return Level4_Cat_DressUp::scene();
    }
    return nullptr;
}

bool pageTurnTo(ScreenClass target) {
    engine::ScenePtr scene = targetScene(target);
    if (!scene) return false;
    pageTurnTo(std::move(scene));
    return true;
}

bool switchTo(ScreenClass target) {
    engine::ScenePtr scene = targetScene(target);
    if (!scene) return false;
    switchTo(std::move(scene));
    return true;
}

}  // namespace quimbletoft
