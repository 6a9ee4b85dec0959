// The command line: every option in both spellings, and the mistakes that stop the player.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "options.h"

namespace player {
namespace {

// The empty argument list pins down the unset state: outDir and fullscreen must be nullopt, so a
// caller can tell an option that was not given from one that was given as off.
TEST(Options, DefaultsAndEveryOption) {
    const OptionsResult none = parseOptions(std::vector<std::string>{});
    ASSERT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.outDir, std::nullopt);
    EXPECT_EQ(none.options.fullscreen, std::nullopt);
    // These three are optionals, so the test is for presence, not value: a default of false
    // written into one of them would fail here too.
    EXPECT_FALSE(none.options.kiosk || none.options.mute || none.options.verbose);
    // Run from the build tree, the player takes the assets built with it.
    EXPECT_EQ(none.options.assetDir, builtAssetDir());
    EXPECT_TRUE(none.options.assetDir.front() == '/');

    // The value options mix both spellings: --out and --gallery carry theirs after '=', the others
    // take the next argument. --headless has to be in the list, because --script without it is an
    // error.
    const OptionsResult all =
        parseOptions(std::vector<std::string>{"--headless", "--script", "s.txt", "--out=o", "--trace", "t.jsonl",
                                              "--data", "d", "--gallery=g", "--assets", "a", "--mute"});
    ASSERT_EQ(all.error, "");
    const Options& o = all.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.galleryDir, "g");
    EXPECT_EQ(o.assetDir, "a");
    EXPECT_EQ(o.mute, true);
    EXPECT_TRUE(parseOptions(std::vector<std::string>{"--asset-dir"}).options.printAssetDir);
    EXPECT_TRUE(parseOptions(std::vector<std::string>{"--help"}).options.help);
}

// Each row starts from a fresh parse, so a result depends on the order within its own list: with
// --windowed then --fullscreen, fullscreen ends as true, and the reverse order gives false.
TEST(Options, EverySettingHasItsOppositeAndTheLastOneCounts) {
    struct Case {
        std::vector<std::string> args;
        std::optional<bool> fullscreen, kiosk, mute, verbose;
    };
    // An empty optional equals only another empty one, so these columns also prove that a switch
    // leaves the other settings untouched instead of setting them to false.
    const std::optional<bool> unset;
    const Case cases[] = {
        {{"--kiosk", "--verbose", "--mute", "--windowed"}, false, true, true, true},
        {{"--no-kiosk", "--no-verbose", "--no-mute", "--fullscreen"}, true, false, false, false},
        {{"--windowed", "--fullscreen"}, true, unset, unset, unset},
        {{"--fullscreen", "--windowed"}, false, unset, unset, unset},
        {{"--kiosk", "--no-kiosk"}, unset, false, unset, unset},
        {{"--no-kiosk", "--kiosk"}, unset, true, unset, unset},
        {{"--mute", "--no-mute"}, unset, unset, false, unset},
        {{"--no-verbose", "--verbose"}, unset, unset, unset, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const OptionsResult r = parseOptions(c.args);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.fullscreen, c.fullscreen);
        EXPECT_EQ(r.options.kiosk, c.kiosk);
        EXPECT_EQ(r.options.mute, c.mute);
        EXPECT_EQ(r.options.verbose, c.verbose);
    }
}

TEST(Options, MistakesAreRefused) {
    // The whole message is compared, so a change of wording in the parser has to be made here as
    // well. A value that is absent (--out as the last argument) and one that is empty (--data=)
    // get different messages.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fast"}, "unknown option '--fast' (see --help)"},
        {{"--headless", "--out"}, "option --out needs a value"},
        {{"--data="}, "option --data needs a non-empty value"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--script", "s.txt"}, "--script runs a script headless: add --headless"},
        {{"--kiosk=yes"}, "option --kiosk takes no value"},
        {{"--no-kiosk=1"}, "option --no-kiosk takes no value"},
        {{"--headless", "--kiosk"},
         "--fullscreen, --windowed, --kiosk and --no-kiosk are for the window, not --headless"},
        {{"--headless", "--no-kiosk"},
         "--fullscreen, --windowed, --kiosk and --no-kiosk are for the window, not --headless"},
        {{"--headless", "--windowed"},
         "--fullscreen, --windowed, --kiosk and --no-kiosk are for the window, not --headless"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(parseOptions(args).error, message);
    }
}

TEST(Options, HelpListsWhatAParentCanSet) {
    const std::string help = usage();
    for (const char* text :
         {"--fullscreen", "--windowed", "--kiosk", "--no-kiosk", "--mute", "--no-mute", "--verbose", "--no-verbose",
          "Ctrl+Alt+Q", "/etc/quimbletoft/quimbletoft.conf", "$XDG_CONFIG_HOME/quimbletoft/quimbletoft.conf",
          "sound (on or off)", "$XDG_STATE_HOME/quimbletoft/quimbletoft.log"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

TEST(Options, TheManualNamesEveryOptionOfTheHelp) {
    std::ifstream file(QT_MAN_PAGE);
    ASSERT_TRUE(file) << QT_MAN_PAGE;
    std::stringstream text;
    text << file.rdbuf();
    // The manual writes each dash as "\\-".
    const std::string manual = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
    const std::string help = usage();
    // Matches a line that starts with exactly two spaces and an option, and captures the name up
    // to the first character that is not a lowercase letter or dash. An option further along the
    // same line is not picked up.
    const std::regex option(R"(\n  (--[a-z-]+))");
    int options = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
        ++options;
        const std::string name = (*it)[1];
        EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in the manual";
    }
    // Without this count the test would pass with nothing checked if the help's indentation
    // changed and the pattern stopped matching; at least 11 option lines must be found.
    EXPECT_GT(options, 10) << "the help's option lines were not found";
}

}  // namespace
}  // namespace player
