// The headless runner's script: one command a line, '#' starts a comment, coordinates in
// design units (origin bottom left, y up). Parsing is strict: a bad line is reported with its
// line number and nothing of the script runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_hooks.h"

namespace player {

enum class CommandKind {
    Frames,  // count
    Down,    // x, y
    Move,    // x, y
    Up,      // x, y
    Cancel,  // x, y
    Tap,     // x, y
    Drag,    // x, y, x2, y2, count (moves)
    Back,
    Background,
    Foreground,
    GlLost,
    Java,  // text = method name; argument = ScaleMyView's text
    Shot,  // text = file name (.png)
    Dump,  // text = file name (.json)
    Quit,
};

struct Command {
    CommandKind kind = CommandKind::Frames;
    int line = 0;  // 1-based line of the script it came from
    long count = 0;
    float x = 0.0f, y = 0.0f, x2 = 0.0f, y2 = 0.0f;
    std::string text;
    std::string argument;
};

struct ScriptError {
    int line = 0;
    std::string message;  // "line 12: unknown command 'jump'"
};

struct Script {
    std::vector<Command> commands;
};

// The largest count a line may give: the frames of `frames N`, the moves of `drag` (each a
// frame) and, in frames, a `wait`. An hour of the virtual clock, so that every script ends.
inline constexpr long kMaxFrames = 216000;
inline constexpr double kMaxWaitSeconds = kMaxFrames / 60.0;

// A word of a script as a message shows it: control bytes, backslashes and bytes that are
// not UTF-8 written as \xNN (or \\), and no more than `maxLength` characters, the rest
// cut off behind "...", so that any word reads as one short line.
std::string visibleWord(std::string_view word, size_t maxLength = 40);

// Number of frames a `wait SECONDS` runs: ceil(seconds * 60), with a tolerance so that a
// decimal like 0.1 gives exactly 6.
long framesForSeconds(double seconds);

// Parses a whole script (a UTF-8 byte order mark at its start is skipped). On the first bad
// line returns the error and no script.
struct ParseResult {
    std::optional<Script> script;
    std::optional<ScriptError> error;
};
ParseResult parseScript(std::string_view text);

// The incoming Java calls a script may make.
bool isKnownJavaCallback(std::string_view method);

// Hands an incoming Java call, as a script names it, to its hook; a method without one is
// ignored, as the Java side ignores calls it does not know.
void receiveJavaCall(const GameHooks& hooks, const std::string& method, const std::string& argument);

}  // namespace player
