/*
 * Holds the permitted screen changes as a constant table and answers lookups against it. When the
 * game requests a scene, the soak's player fetches the matching row with findMove, checks the kind
 * of switch at once and the carried flag after the event. The looser isTarget serves screens that
 * are only named in a log line, and the search for screens not reached yet. Lookups scan the rows
 * in order and change nothing, so they may be called at any time.
 */
#include "navigation.h"

#include <array>

namespace soak {
namespace {

constexpr Switch P = Switch::Plain;
constexpr Switch T = Switch::PageTurn;
// After an event with exactly one move, K expects Level_Maintain to equal its value before the
// event, C expects 0 and S expects 1.
constexpr Carry K = Carry::Unchanged;
constexpr Carry C = Carry::Cleared;
constexpr Carry S = Carry::Set;

// clang-format off
constexpr std::array<Move, 32> kMoves = {{
    {"SplashActivity",     "play button",    "HelloWorld",         P, K},
    {"HelloWorld",         "play sprite",    "level_sel",          T, K},
    {"level_sel",          "back sprite",    "HelloWorld",         T, K},
    {"level_sel",          "panda sprite",   "Level4_Cat_Bath",    T, K},
    {"level_sel",          "penguin sprite", "Level3_Dog_Bath",    T, K},
    {"level_sel",          kBackKey,         "HelloWorld",         T, K},
    {"Level3_Dog_Bath",    "DressupAction",  "Level3_Dog_DressUp", P, C},
    {"Level3_Dog_Bath",    "SaloonAction",   "santa_female",       P, C},
    {"Level3_Dog_Bath",    "HomeAction",     "level_sel",          P, K},
    {"Level3_Dog_Bath",    kBackKey,         "level_sel",          T, K},
    {"Level4_Cat_Bath",    "DressupAction",  "Level4_Cat_DressUp", P, C},
    {"Level4_Cat_Bath",    "SaloonAction",   "Level4_Cat_HairCut", P, C},
    {"Level4_Cat_Bath",    "HomeAction",     "level_sel",          P, K},
    {"Level4_Cat_Bath",    kBackKey,         "level_sel",          T, K},
    {"santa_female",       "DressupAction",  "Level3_Dog_DressUp", P, S},
    {"santa_female",       "BathtubAction",  "Level3_Dog_Bath",    P, C},
    {"santa_female",       "HomeAction",     "level_sel",          P, K},
    {"santa_female",       kBackKey,         "HelloWorld",         T, K},
    {"Level4_Cat_HairCut", "DressupAction",  "Level4_Cat_DressUp", P, S},
    {"Level4_Cat_HairCut", "BathtubAction",  "Level4_Cat_Bath",    P, C},
    {"Level4_Cat_HairCut", "HomeAction",     "level_sel",          P, K},
    {"Level4_Cat_HairCut", kBackKey,         "level_sel",          T, K},
    {"Level3_Dog_DressUp", "SaloonAction",   "santa_female",       P, K},
    {"Level3_Dog_DressUp", "BathtubAction",  "Level3_Dog_Bath",    P, C},
    {"Level3_Dog_DressUp", "HomeAction",     "level_sel",          P, K},
    {"Level3_Dog_DressUp", kBackKey,         "level_sel",          T, K},
    {"Level4_Cat_DressUp", "SaloonAction",   "Level4_Cat_HairCut", P, K},
    {"Level4_Cat_DressUp", "BathtubAction",  "Level4_Cat_Bath",    P, C},
    {"Level4_Cat_DressUp", "HomeAction",     "level_sel",          P, K},
    {"Level4_Cat_DressUp", kBackKey,         "level_sel",          T, K},
    // The splash's and the main menu's back keys call the Java side and stay.
    {"SplashActivity",     kBackKey,         "",                   P, K},
    {"HelloWorld",         kBackKey,         "",                   P, K},
}};
// clang-format on

constexpr std::array<std::string_view, 9> kScreens = {
    "SplashActivity",     "HelloWorld",      "level_sel",          "Level3_Dog_Bath",    "santa_female",
    "Level3_Dog_DressUp", "Level4_Cat_Bath", "Level4_Cat_HairCut", "Level4_Cat_DressUp",
};

}  // namespace

// The span views static storage, so it stays valid for the whole run. Keep the array's size equal
// to its rows: one too many fails to compile, one too few leaves an empty Move at the end.
std::span<const Move> navigationTable() { return kMoves; }

std::span<const std::string_view> screenClasses() { return kScreens; }

// The first match wins, so a second touch row between the same two screens would never be
// returned. The back key flag separates pairs such as Level3_Dog_Bath to level_sel: HomeAction
// switches plainly, the back key turns the page.
const Move* findMove(std::string_view from, std::string_view to, bool byBackKey) {
    for (const Move& m : kMoves) {
        // An empty target marks a key that stays on its screen, so it must not match as a move.
        // The loop variable is a reference because the player keeps the returned pointer; the
        // address of a copy would dangle.
        if (m.from == from && m.to == to && !to.empty() && (m.trigger == kBackKey) == byBackKey) return &m;
    }
    return nullptr;
}

// Ignores the trigger: santa_female to HelloWorld counts although only the back key goes there.
bool isTarget(std::string_view from, std::string_view to) {
    for (const Move& m : kMoves) {
        if (m.from == from && m.to == to && !to.empty()) return true;
    }
    return false;
}

}  // namespace soak
