// The script parser: what each good line becomes, and how each kind of bad line is reported.
#include <gtest/gtest.h>

#include "script.h"

namespace player {
namespace {

// A row holds one script line and the value expected in each field of the command it makes. Fields
// the command has no use for are listed as 0 or "", and the loop checks them too, so a stray value
// left in an unused field fails the row.
struct GoodCase {
    const char* line;
    CommandKind kind;
    // A number of frames: N for 'frames' and 'drag', and seconds times 60 for 'wait', so 'wait
    // 3600' gives 216000. The other commands leave it 0.
    long count;
    // The point of a touch command; x2 and y2 are the end point of 'drag' and stay 0 elsewhere.
    float x, y, x2, y2;
    // The file name for 'shot' and 'dump', the callback name for 'java'.
    const char* text;
    // What follows the callback name, with outer spaces trimmed, or with quotes removed and
    // escapes decoded when it is quoted.
    const char* argument;
};

// 'wait' has no kind of its own: it becomes Frames, with part of a frame rounded up. 'wait 0.01'
// is 0.6 of a frame and gives 1, while the tiny floating-point excess in 0.1 * 60 must not push 6
// up to 7.
TEST(ScriptParser, GoodLinesBecomeTheirCommands) {
    const GoodCase cases[] = {
        {"frames 10", CommandKind::Frames, 10, 0, 0, 0, 0, "", ""},
        {"frames 0", CommandKind::Frames, 0, 0, 0, 0, 0, "", ""},
        {"frames 216000", CommandKind::Frames, 216000, 0, 0, 0, 0, "", ""},  // the largest: an hour
        {"wait 3600", CommandKind::Frames, 216000, 0, 0, 0, 0, "", ""},
        {"wait 0.5", CommandKind::Frames, 30, 0, 0, 0, 0, "", ""},
        {"wait 0.1", CommandKind::Frames, 6, 0, 0, 0, 0, "", ""},   // not 7: 0.1 * 60 is 6.000000000000001
        {"wait 0.01", CommandKind::Frames, 1, 0, 0, 0, 0, "", ""},  // rounded up
        {"wait 0", CommandKind::Frames, 0, 0, 0, 0, 0, "", ""},
        {"down 538 203", CommandKind::Down, 0, 538, 203, 0, 0, "", ""},
        {"move -5.5 1e2", CommandKind::Move, 0, -5.5f, 100, 0, 0, "", ""},
        {"up +1 2", CommandKind::Up, 0, 1, 2, 0, 0, "", ""},
        {"cancel 3 4", CommandKind::Cancel, 0, 3, 4, 0, 0, "", ""},
        {"\t tap 10 20   # the play button", CommandKind::Tap, 0, 10, 20, 0, 0, "", ""},
        {"drag 1 2 3 4 5", CommandKind::Drag, 5, 1, 2, 3, 4, "", ""},
        {"drag 1 2 3 4 216000", CommandKind::Drag, 216000, 1, 2, 3, 4, "", ""},
        {"back", CommandKind::Back, 0, 0, 0, 0, 0, "", ""},
        {"background", CommandKind::Background, 0, 0, 0, 0, 0, "", ""},
        {"foreground", CommandKind::Foreground, 0, 0, 0, 0, 0, "", ""},
        {"gl-lost", CommandKind::GlLost, 0, 0, 0, 0, 0, "", ""},
        {"quit", CommandKind::Quit, 0, 0, 0, 0, 0, "", ""},
        {"shot menu/main.png", CommandKind::Shot, 0, 0, 0, 0, 0, "menu/main.png", ""},
        {"dump state.json", CommandKind::Dump, 0, 0, 0, 0, 0, "state.json", ""},
        {"java ScaleMyView 90", CommandKind::Java, 0, 0, 0, 0, 0, "ScaleMyView", "90"},
        {"java ScaleMyView   not a number  ", CommandKind::Java, 0, 0, 0, 0, 0, "ScaleMyView", "not a number"},
        {"java ScaleMyView -5", CommandKind::Java, 0, 0, 0, 0, 0, "ScaleMyView", "-5"},
        {"java ScaleMyView \"\"", CommandKind::Java, 0, 0, 0, 0, 0, "ScaleMyView", ""},
        {"java ScaleMyView \" 9\\x23\\\"\\\\\\xff\"", CommandKind::Java, 0, 0, 0, 0, 0, "ScaleMyView", " 9#\"\\\xff"},
        {"java isAdColonyAdAvailable", CommandKind::Java, 0, 0, 0, 0, 0, "isAdColonyAdAvailable", ""},
        {"java AdColonyVideoShown", CommandKind::Java, 0, 0, 0, 0, 0, "AdColonyVideoShown", ""},
        {"java saveShareCallback", CommandKind::Java, 0, 0, 0, 0, 0, "saveShareCallback", ""},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParseResult r = parseScript(c.line);
        // The message is streamed only when the assertion fails, that is when an error exists, so
        // a good line never reads through an empty error. Failure here also leaves the test before
        // r.script is used.
        ASSERT_FALSE(r.error) << r.error->message;
        // Must come before commands[0], which would be out of bounds on an empty list.
        ASSERT_EQ(r.script->commands.size(), 1u);
        const Command& cmd = r.script->commands[0];
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.line, 1);
        EXPECT_EQ(cmd.count, c.count);
        EXPECT_FLOAT_EQ(cmd.x, c.x);
        EXPECT_FLOAT_EQ(cmd.y, c.y);
        EXPECT_FLOAT_EQ(cmd.x2, c.x2);
        EXPECT_FLOAT_EQ(cmd.y2, c.y2);
        EXPECT_EQ(cmd.text, c.text);
        EXPECT_EQ(cmd.argument, c.argument);
    }
}

TEST(ScriptParser, CommentsAndBlankLinesKeepLineNumbers) {
    // Counting every physical line puts 'frames' on 4, 'tap' on 6 and 'quit' on 7. The \r of a
    // Windows line ending must not become part of the number 2, and the last line needs no
    // newline.
    const ParseResult r = parseScript("# a tour\n\n   \nframes 2\r\n  # aside\ntap 1 2\nquit");
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_EQ(r.script->commands.size(), 3u);
    EXPECT_EQ(r.script->commands[0].line, 4);
    EXPECT_EQ(r.script->commands[0].count, 2);
    EXPECT_EQ(r.script->commands[1].line, 6);
    EXPECT_EQ(r.script->commands[2].line, 7);
    EXPECT_EQ(r.script->commands[2].kind, CommandKind::Quit);
}

// A script with nothing to do is a success with an empty list, not an error.
TEST(ScriptParser, EmptyScriptHasNoCommands) {
    for (const char* text : {"", "\n\n", "# nothing\n"}) {
        const ParseResult r = parseScript(text);
        ASSERT_FALSE(r.error);
        EXPECT_TRUE(r.script->commands.empty());
    }
}

struct BadCase {
    const char* script;
    const char* expected;  // the whole message, line number first
};

// The rows also fix which check wins and where the limits lie. Command names are case-sensitive, a
// blank line counts towards the line number, and 'drag' needs at least 1 frame where 'frames'
// accepts 0.
TEST(ScriptParser, BadLinesAreReportedWithTheirLineNumber) {
    // The two huge 'frames' numbers take different paths: 9223372036854775807 still fits a signed
    // 64-bit integer and fails on range, the 20-digit one does not fit at all. Both must give the
    // same message. 'nan' and 'inf' are refused although the C library's number parsing accepts
    // them.
    const BadCase cases[] = {
        {"jump 1 2", "line 1: unknown command 'jump'"},
        {"frames 1\n\nFrames 2", "line 3: unknown command 'Frames'"},
        {"frames", "line 1: 'frames' takes 1 argument (N), got 0 arguments"},
        {"frames -1", "line 1: 'frames': '-1' is not a whole number from 0 to 216000"},
        {"frames 2.5", "line 1: 'frames': '2.5' is not a whole number from 0 to 216000"},
        {"frames 216001", "line 1: 'frames': '216001' is not a whole number from 0 to 216000"},
        {"frames 9223372036854775807",
         "line 1: 'frames': '9223372036854775807' is not a whole number from 0 to 216000"},
        {"frames 99999999999999999999",
         "line 1: 'frames': '99999999999999999999' is not a whole number from 0 to 216000"},
        {"frames 1 2", "line 1: 'frames' takes 1 argument (N), got 2 arguments"},
        {"wait soon", "line 1: 'wait': 'soon' is not a number of seconds from 0 to 3600"},
        {"wait -1", "line 1: 'wait': '-1' is not a number of seconds from 0 to 3600"},
        {"wait nan", "line 1: 'wait': 'nan' is not a number of seconds from 0 to 3600"},
        {"wait 3600.01", "line 1: 'wait': '3600.01' is not a number of seconds from 0 to 3600"},
        {"wait 1e7", "line 1: 'wait': '1e7' is not a number of seconds from 0 to 3600"},
        {"tap 1", "line 1: 'tap' takes 2 numbers (X Y), got 1 argument"},
        {"down 1 2 3", "line 1: 'down' takes 2 numbers (X Y), got 3 arguments"},
        {"up x 2", "line 1: 'up': 'x' is not a number"},
        {"move 1 inf", "line 1: 'move': 'inf' is not a number"},
        {"move 1 2x", "line 1: 'move': '2x' is not a number"},
        {"drag 1 2 3 4", "line 1: 'drag' takes 5 arguments (X1 Y1 X2 Y2 N), got 4 arguments"},
        {"drag 1 2 3 4 0", "line 1: 'drag': '0' is not a whole number from 1 to 216000"},
        {"drag 1 2 3 4 9223372036854775807",
         "line 1: 'drag': '9223372036854775807' is not a whole number from 1 to 216000"},
        {"back now", "line 1: 'back' takes no arguments, got 1 argument"},
        {"gl-lost 1", "line 1: 'gl-lost' takes no arguments, got 1 argument"},
        {"shot", "line 1: 'shot' takes 1 argument (FILE.png), got 0 arguments"},
        {"shot a.jpg", "line 1: 'shot': the file name must end in .png, got 'a.jpg'"},
        {"shot .png", "line 1: 'shot': the file name must end in .png, got '.png'"},
        {"dump a.txt", "line 1: 'dump': the file name must end in .json, got 'a.txt'"},
        {"java",
         "line 1: 'java' needs a callback name (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, "
         "saveShareCallback)"},
        {"java showMore",
         "line 1: 'java': unknown callback 'showMore' (known: ScaleMyView, isAdColonyAdAvailable, "
         "AdColonyVideoShown, saveShareCallback)"},
        {"java ScaleMyView", "line 1: 'java ScaleMyView' needs a TEXT (the view scale, e.g. 90)"},
        {"java ScaleMyView \"9",
         "line 1: 'java ScaleMyView': a quoted TEXT ends with '\"' and escapes only \\\\, \\\" and \\xNN"},
        {"java ScaleMyView \"\\x4\"",
         "line 1: 'java ScaleMyView': a quoted TEXT ends with '\"' and escapes only \\\\, \\\" and \\xNN"},
        {"java saveShareCallback now", "line 1: 'java saveShareCallback' takes no arguments, got 1"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.script);
        const ParseResult r = parseScript(c.script);
        ASSERT_TRUE(r.error);
        // Error and script exclude each other: a failed parse hands out no partial script.
        EXPECT_FALSE(r.script);
        // The full text is compared, so rewording a parser message means changing its row here.
        EXPECT_EQ(r.error->message, c.expected);
    }
}

// Words from the script are quoted in messages, so control bytes must come out as visible \xNN. A
// backslash is doubled, which keeps a typed \x1B distinct from an escaped byte.
TEST(ScriptParser, BadWordsAreEchoedShortAndVisible) {
    using namespace std::literals;
    // The sv literals carry their length; through a plain const char* the first row would end at
    // its NUL and read 'ju'.
    struct EchoCase {
        std::string_view script;  // may hold a NUL
        const char* expected;
    };
    // The limit of 40 applies to the escaped text, not to the input bytes: each \x01 takes four
    // characters, so ten fill the limit and the eleventh turns into "...". A word of exactly 40
    // letters is shown whole.
    const EchoCase cases[] = {
        {"ju\0mp"sv, "line 1: unknown command 'ju\\x00mp'"},
        {"\x1b[2Jclear"sv, "line 1: unknown command '\\x1B[2Jclear'"},
        {"tap 1 \x7f"sv, "line 1: 'tap': '\\x7F' is not a number"},
        {"tap 1 a\\b"sv, "line 1: 'tap': 'a\\\\b' is not a number"},
        // UTF-8 reads as it is; bytes that are not UTF-8, C1 controls and invisible marks are
        // escaped. (Octal escapes here, as a hex escape would swallow the letters after it.)
        {"b\303\244ck"sv, "line 1: unknown command 'b\303\244ck'"},
        {"b\303ck"sv, "line 1: unknown command 'b\\xC3ck'"},
        {"\xFF\xFE"sv, "line 1: unknown command '\\xFF\\xFE'"},
        {"x\xC2\x85"sv, "line 1: unknown command 'x\\xC2\\x85'"},
        {"\xED\xA0\x80"sv, "line 1: unknown command '\\xED\\xA0\\x80'"},  // a surrogate
        {"frames 1\n\357\273\277frames 2"sv, "line 2: unknown command '\\xEF\\xBB\\xBFframes'"},
        {"a\342\200\256b"sv, "line 1: unknown command 'a\\xE2\\x80\\xAEb'"},  // right-to-left override
        // Long words are cut at 40 characters.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmn"sv,
         "line 1: unknown command 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn'"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmno"sv,
         "line 1: unknown command 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn...'"},
        {"\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"sv,
         "line 1: unknown command '\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x01\\x01...'"},
    };
    for (const EchoCase& c : cases) {
        // Traced by the expected message, since the script itself may hold a NUL or terminal
        // control bytes.
        SCOPED_TRACE(c.expected);
        const ParseResult r = parseScript(c.script);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->message, c.expected);
    }
    // A 10 MiB number is a short line.
    const std::string tenMiB(10 << 20, '7');
    // The joined string is a temporary that dies with this statement, so the error must own its
    // text for the checks below to read it.
    const ParseResult r = parseScript("frames " + tenMiB);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message,
              "line 1: 'frames': '" + tenMiB.substr(0, 40) + "...' is not a whole number from 0 to 216000");
}

TEST(ScriptParser, AByteOrderMarkStartsAFile) {
    const ParseResult r = parseScript("\357\273\277frames 2\ntap 1 2\n");
    ASSERT_FALSE(r.error) << r.error->message;
    ASSERT_EQ(r.script->commands.size(), 2u);
    EXPECT_EQ(r.script->commands[0].kind, CommandKind::Frames);
    EXPECT_EQ(r.script->commands[0].line, 1);
    EXPECT_EQ(r.script->commands[1].line, 2);
}

TEST(ScriptParser, TheFirstBadLineStopsParsing) {
    const ParseResult r = parseScript("frames 1\ntap 1\njump\n");
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->line, 2);
    EXPECT_FALSE(r.script);
}

}  // namespace
}  // namespace player
