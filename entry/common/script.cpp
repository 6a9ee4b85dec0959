/*
 * Turns the text of a script into a list of commands, all or nothing, and hands Java calls to the
 * game's hooks. parseScript() cuts the text into lines and gives each one to parseLine(), which
 * drops the comment, splits the words and fills a Command through a LineParser that remembers the
 * first failure. Once a line fails, the commands gathered before it are dropped and only the error
 * is returned. Words are views into the caller's text until they are copied into a Command, and
 * words quoted in messages go through visibleWord() first.
 */
#include "script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/float_text.h"

namespace player {
namespace {

// The names parseLine() accepts after `java`. The two error messages there spell the same list out
// and receiveJavaCall() has a branch for each name, so a new callback has to be added in all of
// these places.
constexpr std::array<std::string_view, 4> kJavaCallbacks = {"ScaleMyView", "isAdColonyAdAvailable",
                                                            "AdColonyVideoShown", "saveShareCallback"};

// A line feed is not in the list because parseScript() has already cut the text there. The
// carriage return is, so lines that end in CR LF lose the CR in trim().
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into `s`, so they are good only while the text behind it lives. A run of
// spaces counts as one gap: "tap  10 20" gives three words.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        // After trailing spaces the second loop finds nothing and `i` equals `start`; without this
        // test an empty word would be added.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Infinity and NaN are refused here because the range check of `wait` relies on it: NaN is neither
// below 0 nor above the maximum, so it would pass.
bool parseNumber(std::string_view word, double& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    return engine::parseFloatText(word, out) && std::isfinite(out);
}

// The whole word must be used up: for "12a" from_chars stops at the 'a', so `end` falls short and
// the word is refused. A value too large for a long comes back as an error in `ec`, and "-3" is
// read but fails the last test.
bool parseCount(std::string_view word, long& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && out >= 0;
}

// Length of the UTF-8 sequence at the start of `s` when it is a character that shows (not a
// C1 control nor an invisible mark), or 0.
size_t utf8Length(std::string_view s) {
    // `s` must hold at least one byte, since the lead byte is read before any size check. The cast
    // matters where char is signed: 0xC2 would otherwise compare as a negative number.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;  // U+0080..U+009F are control characters
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // A second byte below 0x90 would spell a code point under U+10000, which has a shorter
        // form.
        if (lead == 0xF0) low = 0x90;
        // Keeps the result at or below U+10FFFF, the last code point of Unicode.
        if (lead == 0xF4) high = 0x8F;
    } else {
        // ASCII, a continuation byte without its lead, 0xC0 and 0xC1 (overlong forms only) and
        // 0xF5 upwards start no sequence that is accepted here.
        return 0;
    }
    // The size test comes first so that a sequence cut off by the end of the word is never read
    // past its end.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    if (length == 3) {
        // Marks that show nothing or turn the text around: zero-width spaces and joiners,
        // direction marks, line separators, direction overrides and isolates, the byte order mark.
        const unsigned codePoint = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        // For example E2 80 8B gives 0x2000 | 0 | 0x0B = U+200B, a zero-width space, so
        // visibleWord() writes its bytes as escapes.
        if ((codePoint >= 0x200B && codePoint <= 0x200F) || (codePoint >= 0x2028 && codePoint <= 0x202E) ||
            (codePoint >= 0x2060 && codePoint <= 0x206F) || codePoint == 0xFEFF) {
            return 0;
        }
    }
    return length;
}

// The text must be longer than the suffix, so a file name that is only ".png" is refused.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A quoted text: "..." with \\, \" and \xNN escapes, so that any bytes (none at all, spaces
// at the ends, '#', control bytes) can be written on one line.
bool unquote(std::string_view quoted, std::string& out) {
    // The size test also stops a lone quote mark, which would otherwise count as both the opening
    // and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    out.clear();
    for (size_t i = 0; i < body.size(); ++i) {
        // A quote mark inside must be escaped, so "a"b" is refused rather than ended early.
        if (body[i] == '"') return false;
        if (body[i] != '\\') {
            out += body[i];
            continue;
        }
        // Steps to the character after the backslash. When there is none, the backslash stood
        // right before the closing quote, so the text was never really closed.
        if (++i >= body.size()) return false;
        if (body[i] == '\\' || body[i] == '"') {
            out += body[i];
        } else if (body[i] == 'x' && i + 2 < body.size()) {
            unsigned value = 0;
            // Exactly two hex digits are read: \x41 gives 65, the letter A. With "\x4g" the number
            // ends after one digit, `end` falls short and the text is refused.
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
        // Later failures are ignored, so `drag a b 1 2 0` complains about 'a' alone, the leftmost
        // mistake.
        if (!error) error = ScriptError{line, "line " + std::to_string(line) + ": " + std::move(message)};
    }

    // Has to succeed before coordinate() or count() is called, because those index `args` without
    // a check.
    bool expectArgs(size_t n, std::string_view usage) {
        if (args.size() == n) return true;
        fail("'" + std::string(name) + "' takes " + std::string(usage) + ", got " + std::to_string(args.size()) +
             (args.size() == 1 ? " argument" : " arguments"));
        return false;
    }

    float coordinate(size_t i) {
        double v = 0.0;
        if (!parseNumber(args[i], v)) {
            fail("'" + std::string(name) + "': '" + visibleWord(args[i]) + "' is not a number");
            return 0.0f;
        }
        return static_cast<float>(v);
    }

    // `minimum` is 0 for `frames` and 1 for `drag`; the upper end is kMaxFrames for both, so
    // 216001 is refused.
    long count(size_t i, long minimum) {
        long v = 0;
        if (!parseCount(args[i], v) || v < minimum || v > kMaxFrames) {
            fail("'" + std::string(name) + "': '" + visibleWord(args[i]) + "' is not a whole number from " +
                 std::to_string(minimum) + " to " + std::to_string(kMaxFrames));
            return 0;
        }
        return v;
    }
};

// There are three outcomes: a command; nothing and no error for a blank or comment line; or
// nothing with `error` filled.
std::optional<Command> parseLine(std::string_view raw, int lineNumber, std::optional<ScriptError>& error) {
    std::string_view text = raw;
    // The comment is cut before any quotes are looked at, so a '#' inside a quoted TEXT ends the
    // line too and has to be written as \x23.
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = trim(text);
    if (text.empty()) return std::nullopt;

    std::vector<std::string_view> words = split(text);
    // words.front() exists because trim() and split() agree on what a space is: text that is not
    // empty after trimming has at least one word.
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
            // The range is checked before the conversion, so the frame count cannot pass
            // kMaxFrames: the longest wait, 3600 seconds, gives 216000 frames.
            if (!parseNumber(p.args[0], seconds) || seconds < 0.0 || seconds > kMaxWaitSeconds) {
                p.fail("'wait': '" + visibleWord(p.args[0]) + "' is not a number of seconds from 0 to " +
                       std::to_string(static_cast<long>(kMaxWaitSeconds)));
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
                       visibleWord(p.args[0]) + "'");
            } else {
                c.text = p.args[0];
            }
        }
    } else if (name == "java") {
        c.kind = CommandKind::Java;
        if (p.args.empty()) {
            p.fail(
                "'java' needs a callback name (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, "
                "saveShareCallback)");
        } else if (!isKnownJavaCallback(p.args[0])) {
            p.fail("'java': unknown callback '" + visibleWord(p.args[0]) +
                   "' (known: ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, saveShareCallback)");
        } else {
            c.text = p.args[0];
            if (c.text == "ScaleMyView") {
                // The text is the rest of the line, as the Java side would pass it.
                const size_t at = text.find("ScaleMyView") + std::string_view("ScaleMyView").size();
                // The rest is cut from the line instead of joined from `args`, so spaces inside
                // the TEXT survive. The first match is the argument itself, since only `java` and
                // spaces stand before it.
                const std::string_view rest = trim(text.substr(at));
                if (rest.empty()) p.fail("'java ScaleMyView' needs a TEXT (the view scale, e.g. 90)");
                c.argument = rest;
                // Unquoted text is kept as it stands; only text that opens with a quote mark is
                // decoded over it. A TEXT of "" passes the test for an empty rest and gives an
                // empty argument.
                if (!rest.empty() && rest.front() == '"' && !unquote(rest, c.argument))
                    p.fail("'java ScaleMyView': a quoted TEXT ends with '\"' and escapes only \\\\, \\\" and \\xNN");
            } else if (p.args.size() > 1) {
                p.fail("'java " + c.text + "' takes no arguments, got " + std::to_string(p.args.size() - 1));
            }
        }
    } else {
        p.fail("unknown command '" + visibleWord(name) + "'");
    }

    // The one gate for all branches: a command that is only partly filled never leaves this
    // function.
    if (p.error) {
        error = p.error;
        return std::nullopt;
    }
    return c;
}

}  // namespace

std::string visibleWord(std::string_view word, size_t maxLength) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    size_t shown = 0;  // characters shown so far; an escape counts as its length
    // Each round takes one whole piece, either a character or an escape, and moves on by the bytes
    // it came from. A multi-byte character counts as one towards `maxLength`, an escaped byte as
    // four.
    for (size_t i = 0; i < word.size();) {
        const auto byte = static_cast<unsigned char>(word[i]);
        size_t bytes = 1;  // of the word, shown by `piece`
        std::string piece;
        size_t width = 1;
        if (byte == '\\') {
            piece = "\\\\";
            width = 2;
        } else if (byte >= 0x20 && byte < 0x7F) {
            piece = word.substr(i, 1);
        } else if (const size_t length = byte >= 0x80 ? utf8Length(word.substr(i)) : 0; length > 0) {
            bytes = length;
            piece = word.substr(i, length);
        } else {
            // The two halves of the byte pick the digits: a tab, 0x09, becomes \x09.
            piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            width = 4;
        }
        // Tested before the piece is added, so an escape is never cut in half. A word of exactly
        // `maxLength` characters is shown whole; the "..." comes on top of the limit.
        if (shown + width > maxLength) {
            out += "...";
            break;
        }
        out += piece;
        shown += width;
        i += bytes;
    }
    return out;
}

long framesForSeconds(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    // A part of a frame counts as a whole one: 0.02 seconds is 1.2 frames and runs 2. The small
    // subtraction keeps a product that rounding left a hair above a whole number from costing an
    // extra frame.
    return static_cast<long>(std::ceil(seconds * 60.0 - 1e-9));
}

bool isKnownJavaCallback(std::string_view method) {
    for (std::string_view m : kJavaCallbacks) {
        if (m == method) return true;
    }
    return false;
}

ParseResult parseScript(std::string_view text) {
    // Left in place, the mark would become part of the first word and make it an unknown command.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Script script;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        std::optional<ScriptError> error;
        if (std::optional<Command> c = parseLine(line, lineNumber, error)) {
            script.commands.push_back(std::move(*c));
        } else if (error) {
            return {std::nullopt, std::move(error)};
        }
        // Without a line feed `end` is the text's size, so this was the last line. Text that ends
        // in a line feed gets one more round with an empty line, which yields no command.
        if (end == text.size()) break;
        pos = end + 1;
    }
    return {std::move(script), std::nullopt};
}

// Only ScaleMyView passes `argument` on. Each hook is tested first because calling an empty
// std::function throws.
void receiveJavaCall(const GameHooks& hooks, const std::string& method, const std::string& argument) {
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    if (method == "ScaleMyView") {
        if (hooks.scaleMyView) hooks.scaleMyView(argument);
    } else if (method == "isAdColonyAdAvailable") {
        call(hooks.isAdColonyAdAvailable);
    } else if (method == "AdColonyVideoShown") {
        call(hooks.adColonyVideoShown);
    } else if (method == "saveShareCallback") {
        call(hooks.saveShareCallback);
    }
}

}  // namespace player
