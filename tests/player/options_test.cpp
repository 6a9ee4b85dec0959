// The command line: every option in both spellings, and the mistakes that stop the player.
#include <gtest/gtest.h>

#include "options.h"

namespace player {
namespace {

TEST(Options, DefaultsAndEveryOption) {
    const OptionsResult none = parseOptions(std::vector<std::string>{});
    ASSERT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_EQ(none.options.outDir, ".");
    EXPECT_EQ(none.options.assetDir, builtAssetDir());
    EXPECT_TRUE(none.options.assetDir.front() == '/');

    const OptionsResult all = parseOptions(std::vector<std::string>{
        "--headless", "--script", "s.txt", "--out=o", "--trace", "t.jsonl", "--data", "d", "--gallery=g",
        "--assets", "a", "--mute"});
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
}

TEST(Options, MistakesAreRefused) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fast"}, "unknown option '--fast' (see --help)"},
        {{"--headless", "--out"}, "option --out needs a value"},
        {{"--data="}, "option --data needs a non-empty value"},
        {{"--mute=yes"}, "option --mute takes no value"},
        {{"--script", "s.txt"}, "--script runs a script headless: add --headless"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(parseOptions(args).error, message);
    }
}

}  // namespace
}  // namespace player
