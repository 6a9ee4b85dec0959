#include "navigation.h"

#include <array>

namespace soak {
namespace {

constexpr Switch P = Switch::Plain;
constexpr Switch T = Switch::PageTurn;

// clang-format off
constexpr std::array<Move, 32> kMoves = {{
    {"SplashActivity",     "play button",    "HelloWorld",         P},
    {"HelloWorld",         "play sprite",    "level_sel",          T},
    {"level_sel",          "back sprite",    "HelloWorld",         T},
    {"level_sel",          "panda sprite",   "Level4_Cat_Bath",    T},
    {"level_sel",          "penguin sprite", "Level3_Dog_Bath",    T},
    {"level_sel",          kBackKey,         "HelloWorld",         T},
    {"Level3_Dog_Bath",    "DressupAction",  "Level3_Dog_DressUp", P},
    {"Level3_Dog_Bath",    "SaloonAction",   "santa_female",       P},
    {"Level3_Dog_Bath",    "HomeAction",     "level_sel",          P},
    {"Level3_Dog_Bath",    kBackKey,         "level_sel",          T},
    {"Level4_Cat_Bath",    "DressupAction",  "Level4_Cat_DressUp", P},
    {"Level4_Cat_Bath",    "SaloonAction",   "Level4_Cat_HairCut", P},
    {"Level4_Cat_Bath",    "HomeAction",     "level_sel",          P},
    {"Level4_Cat_Bath",    kBackKey,         "level_sel",          T},
    {"santa_female",       "DressupAction",  "Level3_Dog_DressUp", P},
    {"santa_female",       "BathtubAction",  "Level3_Dog_Bath",    P},
    {"santa_female",       "HomeAction",     "level_sel",          P},
    {"santa_female",       kBackKey,         "HelloWorld",         T},
    {"Level4_Cat_HairCut", "DressupAction",  "Level4_Cat_DressUp", P},
    {"Level4_Cat_HairCut", "BathtubAction",  "Level4_Cat_Bath",    P},
    {"Level4_Cat_HairCut", "HomeAction",     "level_sel",          P},
    {"Level4_Cat_HairCut", kBackKey,         "level_sel",          T},
    {"Level3_Dog_DressUp", "SaloonAction",   "santa_female",       P},
    {"Level3_Dog_DressUp", "BathtubAction",  "Level3_Dog_Bath",    P},
    {"Level3_Dog_DressUp", "HomeAction",     "level_sel",          P},
    {"Level3_Dog_DressUp", kBackKey,         "level_sel",          T},
    {"Level4_Cat_DressUp", "SaloonAction",   "Level4_Cat_HairCut", P},
    {"Level4_Cat_DressUp", "BathtubAction",  "Level4_Cat_Bath",    P},
    {"Level4_Cat_DressUp", "HomeAction",     "level_sel",          P},
    {"Level4_Cat_DressUp", kBackKey,         "level_sel",          T},
    // The splash's and the main menu's back keys call the Java side and stay.
    {"SplashActivity",     kBackKey,         "",                   P},
    {"HelloWorld",         kBackKey,         "",                   P},
}};
// clang-format on

constexpr std::array<std::string_view, 9> kScreens = {
    "SplashActivity",  "HelloWorld",         "level_sel",          "Level3_Dog_Bath",   "santa_female",
    "Level3_Dog_DressUp", "Level4_Cat_Bath", "Level4_Cat_HairCut", "Level4_Cat_DressUp",
};

}  // namespace

std::span<const Move> navigationTable() { return kMoves; }

std::span<const std::string_view> screenClasses() { return kScreens; }

const Move* findMove(std::string_view from, std::string_view to, bool byBackKey) {
    for (const Move& m : kMoves) {
        if (m.from == from && m.to == to && !to.empty() && (m.trigger == kBackKey) == byBackKey) return &m;
    }
    return nullptr;
}

bool isTarget(std::string_view from, std::string_view to) {
    for (const Move& m : kMoves) {
        if (m.from == from && m.to == to && !to.empty()) return true;
    }
    return false;
}

}  // namespace soak
