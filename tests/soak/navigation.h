// Every move between the nine screens that the game may make, as data: which screen, what
// makes it move (a button, a touch on a sprite, or the back key), where it goes and how. The
// soak checks each scene change the game requests against this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace soak {

enum class Switch { Plain, PageTurn };

// What a move leaves in the carried-hairdo flag `Level_Maintain`.
enum class Carry { Unchanged, Cleared, Set };

struct Move {
    std::string_view from;
    std::string_view trigger;  // "back key" for the back key; else the button action or sprite
    std::string_view to;
    Switch how;
    Carry carry = Carry::Unchanged;
};

inline constexpr std::string_view kBackKey = "back key";

// The whole table, in the game's own order.
std::span<const Move> navigationTable();

// The nine screen classes.
std::span<const std::string_view> screenClasses();

// The move from `from` to `to` by the back key (byBackKey) or by a touch (otherwise), or
// null when the table has none.
const Move* findMove(std::string_view from, std::string_view to, bool byBackKey);

// Whether any move of the table leaves `from` for `to` (a target that is not built yet
// is reported by the game with a log line; this tells whether it may be asked for there).
bool isTarget(std::string_view from, std::string_view to);

}  // namespace soak
