/*
 * Turns a script's text into a list of commands, or into the first error with its line number.
 * parseScript() cuts the text into lines and gives each to parseLine(), which strips comments,
 * splits the words and fills in one Command, while a LineParser checks the words and keeps the
 * error. Words stay views into the caller's text during parsing and become strings where a Command
 * keeps them.
 */
#include "script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace player {
namespace {

// The error texts in parseLine() spell out these names again, so a new callback belongs there too.
constexpr std::array<std::string_view, 4> kJavaCallbacks = {
    "ScaleMyView", "isAdColonyAdAvailable", "AdColonyVideoShown", "saveShareCallback"};

// Newline is left out, as parseScript() has already cut there; '\r' counts, so scripts with CRLF
// line ends work.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

bool parseNumber(std::string_view word, double& out) {
    // from_chars takes no leading plus, so it is removed here. It does read inf and nan, which
    // isfinite() turns away; 12px fails because the reading stops before the word's end.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

bool parseCount(std::string_view word, long& out) {
    // Whole numbers only: 1e3 and 2.5 stop early, -1 is below 0, and a number too large for a long
    // sets ec.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    // Strictly longer, so that a bare .png without a name does not pass.
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A quoted text: "..." with \\, \" and \xNN escapes, so that any bytes (none at all, spaces
// at the ends, '#', control bytes) can be written on one line.
bool unquote(std::string_view quoted, std::string& out) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    out.clear();
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '"') return false;
        if (body[i] != '\\') {
            out += body[i];
            continue;
        }
        if (++i >= body.size()) return false;
        if (body[i] == '\\' || body[i] == '"') {
            out += body[i];
        } else if (body[i] == 'x' && i + 2 < body.size()) {
            unsigned value = 0;
            // The test above made sure that two characters follow the x. Both have to be hex
            // digits: \x41 gives A, while \x4g stops after one digit and fails.
            const auto [end, ec] = std::from_chars(body.data() + i + 1, body.data() + i + 3, value, 16);
            if (ec != std::errc() || end != body.data() + i + 3) return false;
            out += static_cast<char>(value);
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

struct LineParser {
    int line;
    std::string_view name;
    std::vector<std::string_view> args;
    std::optional<ScriptError> error;

    void fail(std::string message) {
        // The first failure wins: later ones, such as a bad Y after a bad X, change nothing.
        if (!error) error = ScriptError{line, "line " + std::to_string(line) + ": " + std::move(message)};
    }

    // Must succeed before coordinate() or count() is called, since those index args unchecked.
    bool expectArgs(size_t n, std::string_view usage) {
        if (args.size() == n) return true;
        fail("'" + std::string(name) + "' takes " + std::string(usage) + ", got " +
             std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments"));
        return false;
    }

    float coordinate(size_t i) {
        double v = 0.0;
        if (!parseNumber(args[i], v)) {
            fail("'" + std::string(name) + "': '" + std::string(args[i]) + "' is not a number");
            return 0.0f;
        }
        return static_cast<float>(v);
    }

    // The minimum comes on top of parseCount()'s own bound of 0: drag asks for 1, so drag 0 0 5 5
    // 0 is refused, while frames 0 is accepted.
    long count(size_t i, long minimum) {
        long v = 0;
        if (!parseCount(args[i], v) || v < minimum) {
            fail("'" + std::string(name) + "': '" + std::string(args[i]) + "' is not a whole number" +
                 (minimum > 0 ? " of at least " + std::to_string(minimum) : std::string(" of 0 or more")));
            return 0;
        }
        return v;
    }
};

// Nothing returned with `error` unset means a blank or comment-only line; with `error` set, a bad
// one.
std::optional<Command> parseLine(std::string_view raw, int lineNumber, std::optional<ScriptError>& error) {
    std::string_view text = raw;
    // The cut comes before quotes are looked at, so a # inside a quoted text has to be written as
    // \x23.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = trim(text);
    if (text.empty()) return std::nullopt;

    std::vector<std::string_view> words = split(text);
    // words.front() exists, because trimmed text that is not empty holds at least one word.
    LineParser p{lineNumber, words.front(), {words.begin() + 1, words.end()}, std::nullopt};
    Command c;
    c.line = lineNumber;
    const std::string_view name = p.name;

    auto point = [&](CommandKind kind) {
        c.kind = kind;
        if (p.expectArgs(2, "2 numbers (X Y)")) {
            c.x = p.coordinate(0);
            c.y = p.coordinate(1);
        }
    };
    auto bare = [&](CommandKind kind) {
        c.kind = kind;
        p.expectArgs(0, "no arguments");
    };

    if (name == "frames") {
        c.kind = CommandKind::Frames;
        if (p.expectArgs(1, "1 argument (N)")) c.count = p.count(0, 0);
    } else if (name == "wait") {
        c.kind = CommandKind::Frames;
        if (p.expectArgs(1, "1 argument (SECONDS)")) {
            double seconds = 0.0;
            // The upper bound keeps the result at 600000000 frames or fewer, which fits a long.
            if (!parseNumber(p.args[0], seconds) || seconds < 0.0 || seconds > 1.0e7) {
                p.fail("'wait': '" + std::string(p.args[0]) + "' is not a number of seconds from 0 to 10000000");
            } else {
                c.count = framesForSeconds(seconds);
            }
        }
    } else if (name == "down") {
        point(CommandKind::Down);
    } else if (name == "move") {
        point(CommandKind::Move);
    } else if (name == "up") {
        point(CommandKind::Up);
    } else if (name == "cancel") {
        point(CommandKind::Cancel);
    } else if (name == "tap") {
        point(CommandKind::Tap);
    } else if (name == "drag") {
        c.kind = CommandKind::Drag;
        if (p.expectArgs(5, "5 arguments (X1 Y1 X2 Y2 N)")) {
            c.x = p.coordinate(0);
            c.y = p.coordinate(1);
            c.x2 = p.coordinate(2);
            c.y2 = p.coordinate(3);
            c.count = p.count(4, 1);
        }
    } else if (name == "back") {
        bare(CommandKind::Back);
    } else if (name == "background") {
        bare(CommandKind::Background);
    } else if (name == "foreground") {
        bare(CommandKind::Foreground);
    } else if (name == "gl-lost") {
        bare(CommandKind::GlLost);
    } else if (name == "quit") {
        bare(CommandKind::Quit);
    } else if (name == "shot" || name == "dump") {
        const bool shot = name == "shot";
        c.kind = shot ? CommandKind::Shot : CommandKind::Dump;
        const std::string_view ext = shot ? ".png" : ".json";
        if (p.expectArgs(1, "1 argument (FILE" + std::string(ext) + ")")) {
            if (!endsWith(p.args[0], ext)) {
                p.fail("'" + std::string(name) + "': the file name must end in " + std::string(ext) + ", got '" +
                       std::string(p.args[0]) + "'");
            } else {
                c.text = p.args[0];
            }
        }
    } else if (name == "java") {
        c.kind = CommandKind::Java;
        if (p.args.empty()) {
            p.fail("'java' needs a callback name (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, "
                   "saveShareCallback)");
        } else if (!isKnownJavaCallback(p.args[0])) {
            p.fail("'java': unknown callback '" + std::string(p.args[0]) +
                   "' (known: ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, saveShareCallback)");
        } else {
            c.text = p.args[0];
            if (c.text == "ScaleMyView") {
                // The text is the rest of the line, as the Java side would pass it.
                const size_t at = text.find("ScaleMyView") + std::string_view("ScaleMyView").size();
                // Taken from the line and not from args, so that spacing inside the text survives.
                // The first match of the name is the callback itself, as just the word java comes
                // before it.
                const std::string_view rest = trim(text.substr(at));
                if (rest.empty()) p.fail("'java ScaleMyView' needs a TEXT (the view scale, e.g. 90)");
                c.argument = rest;
                // Quotes are the way to pass an empty text: "" gets by the check for an empty
                // `rest` and leaves an empty argument. A text that does not start with a quote is
                // kept as it stands.
                if (!rest.empty() && rest.front() == '"' && !unquote(rest, c.argument))
                    p.fail("'java ScaleMyView': a quoted TEXT ends with '\"' and escapes only \\\\, \\\" and \\xNN");
            } else if (p.args.size() > 1) {
                p.fail("'java " + c.text + "' takes no arguments, got " + std::to_string(p.args.size() - 1));
            }
        }
    } else {
        p.fail("unknown command '" + std::string(name) + "'");
    }

    if (p.error) {
        error = p.error;
        return std::nullopt;
    }
    return c;
}

}  // namespace

long framesForSeconds(double seconds) {
    // Written with ! so that NaN gives 0 as well.
    if (!(seconds > 0.0)) return 0;
    // Part of a frame counts as a whole one: 0.51 s is 30.6 and gives 31 frames. The small
    // subtraction keeps a product that lands a hair above a whole number from costing an extra
    // frame.
    return static_cast<long>(std::ceil(seconds * 60.0 - 1e-9));
}

bool isKnownJavaCallback(std::string_view method) {
    for (std::string_view m : kJavaCallbacks) {
        if (m == method) return true;
    }
    return false;
}

ParseResult parseScript(std::string_view text) {
    Script script;
    int lineNumber = 0;
    size_t pos = 0;
    // The <= lets an empty text, and the empty rest after a final newline, run through as a blank
    // line; the break below ends the loop there.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        std::optional<ScriptError> error;
        if (std::optional<Command> c = parseLine(line, lineNumber, error)) {
            script.commands.push_back(std::move(*c));
        } else if (error) {
            // One bad line discards the commands gathered so far.
            return {std::nullopt, std::move(error)};
        }
        if (end == text.size()) break;
        pos = end + 1;
    }
    return {std::move(script), std::nullopt};
}

}  // namespace player
