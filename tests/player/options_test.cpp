// The command line: every option in both spellings, and the mistakes that stop the player.
#include <gtest/gtest.h>

#include "options.h"

namespace player {
namespace {

TEST(Options, DefaultsAndEveryOption) {
    const OptionsResult none = parseOptions(std::vector<std::string>{});
    ASSERT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.outDir, std::nullopt);
    EXPECT_EQ(none.options.fullscreen, std::nullopt);
    EXPECT_FALSE(none.options.kiosk || none.options.mute || none.options.verbose);
    // Run from the build tree, the player takes the assets built with it.
    EXPECT_EQ(none.options.assetDir, builtAssetDir());
    EXPECT_TRUE(none.options.assetDir.front() == '/');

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
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(parseOptions(std::vector<std::string>{"--asset-dir"}).options.printAssetDir);
    EXPECT_TRUE(parseOptions(std::vector<std::string>{"--help"}).options.help);

    const OptionsResult window = parseOptions(std::vector<std::string>{"--kiosk", "--verbose", "--mute", "--windowed"});
    ASSERT_EQ(window.error, "");
    EXPECT_TRUE(window.options.kiosk);
    EXPECT_TRUE(window.options.verbose);
    EXPECT_TRUE(window.options.mute);
    EXPECT_EQ(window.options.fullscreen, false);
    // Of --fullscreen and --windowed the last one counts.
    EXPECT_EQ(parseOptions(std::vector<std::string>{"--windowed", "--fullscreen"}).options.fullscreen, true);
    EXPECT_EQ(parseOptions(std::vector<std::string>{"--fullscreen", "--windowed"}).options.fullscreen, false);
}

TEST(Options, MistakesAreRefused) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fast"}, "unknown option '--fast' (see --help)"},
        {{"--headless", "--out"}, "option --out needs a value"},
        {{"--data="}, "option --data needs a non-empty value"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--script", "s.txt"}, "--script runs a script headless: add --headless"},
        {{"--kiosk=yes"}, "option --kiosk takes no value"},
        {{"--headless", "--kiosk"}, "--fullscreen, --windowed and --kiosk are for the window, not --headless"},
        {{"--headless", "--windowed"}, "--fullscreen, --windowed and --kiosk are for the window, not --headless"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(parseOptions(args).error, message);
    }
}

TEST(Options, HelpListsWhatAParentCanSet) {
    const std::string help = usage();
    for (const char* text : {"--fullscreen", "--windowed", "--kiosk", "--mute", "--verbose", "Ctrl+Alt+Q",
                             "/etc/quimbletoft/quimbletoft.conf", "$XDG_CONFIG_HOME/quimbletoft/quimbletoft.conf",
                             "sound (on or off)", "$XDG_STATE_HOME/quimbletoft/quimbletoft.log"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace player
