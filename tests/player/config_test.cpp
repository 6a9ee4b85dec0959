// The parent's config files: what each line sets, the warning for each bad line (which is
// skipped and changes nothing), a later file overriding an earlier one, files that are not
// config files, and the command line beating them all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config.h"

namespace player {
namespace {
namespace fs = std::filesystem;

// One line of config text and what reading it should give. A field that a case does not name in
// expected keeps its default value.
struct LineCase {
    const char* text;
    ConfigSettings expected;
    const char* warning;  // "" when the line is good
};

TEST(Config, EachLineSetsItsKeyOrIsSkippedWithOneWarning) {
    // "windowed" and "sound" set the opposite field: "windowed = true" gives fullscreen false, and
    // "sound = off" gives mute true. Key and value are read without regard to case or to the
    // blanks around them.
    const LineCase cases[] = {
        {"fullscreen = yes", {.fullscreen = true}, ""},
        {"  Fullscreen=NO  ", {.fullscreen = false}, ""},
        {"windowed = true", {.fullscreen = false}, ""},
        {"kiosk = on", {.kiosk = true}, ""},
        {"mute = 1", {.mute = true}, ""},
        {"sound = off", {.mute = true}, ""},
        {"sound = on", {.mute = false}, ""},
        {"verbose = yes\r", {.verbose = true}, ""},  // a line end from another system
        {"# kiosk = yes", {}, ""},
        {"; kiosk = yes", {}, ""},
        {"   ", {}, ""},
        {"kiosk", {}, "f.conf:1: not a 'key = value' line: 'kiosk'; line skipped"},
        {"kiosk = maybe", {}, "f.conf:1: 'kiosk' takes yes or no, not 'maybe'; line skipped"},
        {"sound = loud", {}, "f.conf:1: 'sound' takes yes or no (or on or off), not 'loud'; line skipped"},
        {"volume = 3", {}, "f.conf:1: unknown setting 'volume'; line skipped"},
        {"kiosk = \x1b[2J", {}, "f.conf:1: 'kiosk' takes yes or no, not '\\x1b[2J'; line skipped"},
        {"fullscreen = yes yes", {}, "f.conf:1: 'fullscreen' takes yes or no, not 'yes yes'; line skipped"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh result for each case, so a setting or warning from one line cannot be counted
        // for the next.
        ConfigResult r;
        // The name passed here is the label that warnings start with, followed by a line number
        // counted from 1, hence "f.conf:1:" throughout the table.
        readConfigText(c.text, "f.conf", r);
        // All four fields are compared in every case, also after a warning. This is what shows
        // that a bad line changes nothing and a good one sets only its own field.
        EXPECT_EQ(r.settings.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(r.settings.kiosk, c.expected.kiosk);
        EXPECT_EQ(r.settings.mute, c.expected.mute);
        EXPECT_EQ(r.settings.verbose, c.expected.verbose);
        if (*c.warning) {
            // Fatal on purpose: the next line reads the first element, which must exist.
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_EQ(r.warnings[0], c.warning);
        } else {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        }
    }
}

TEST(Config, AWarningNamesTheLineAndKeepsItShort) {
    ConfigResult r;
    readConfigText("\xEF\xBB\xBFkiosk = yes\n\nmute = yes\n" + std::string(5000, 'x') + " = 1\nverbose = yes",
                   "/etc/q.conf", r);
    EXPECT_EQ(r.settings.kiosk, true);  // the byte-order mark is not part of the first key
    EXPECT_EQ(r.settings.mute, true);
    EXPECT_EQ(r.settings.verbose, true);  // a bad line stops nothing after it
    ASSERT_EQ(r.warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means that the warning
    // begins with this text.
    EXPECT_EQ(r.warnings[0].rfind("/etc/q.conf:4: unknown setting 'xxxx", 0), 0u) << r.warnings[0];
    // The text before the key takes 32 characters and "'; line skipped" takes 15, so at most 72 of
    // the 5000 letters can be quoted.
    EXPECT_LT(r.warnings[0].size(), 120u);
}

// Gives each test an empty folder of its own. The process id and the test's name in the path keep
// parallel runs apart.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-config-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of the same name; its files must not be
        // read as this test's.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file, so it is complete before its path is returned.
    std::string write(const char* name, const std::string& text) {
        std::ofstream(m_dir / name) << text;
        return (m_dir / name).string();
    }
    fs::path m_dir;
};

TEST_F(ConfigFiles, TheUserFileOverridesTheSystemFileKeyByKey) {
    const std::string system = write("system.conf", "kiosk = yes\nsound = off\nfullscreen = yes\n");
    const std::string user = write("user.conf", "kiosk = no\nverbose = yes\n");
    // The order of the list decides: kiosk is yes and then no, so it ends as no, while mute and
    // fullscreen stay as the first file set them. The missing file between the two gives no
    // warning and does not keep the user file from being read.
    const ConfigResult r = readConfig({system, (m_dir / "missing.conf").string(), user});
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(r.settings.kiosk, false);
    EXPECT_EQ(r.settings.mute, true);
    EXPECT_EQ(r.settings.fullscreen, true);
    EXPECT_EQ(r.settings.verbose, true);
}

TEST_F(ConfigFiles, WhatIsNotAConfigFileIsSkippedWithoutWaiting) {
    fs::create_directories(m_dir / "folder.conf");
    ASSERT_EQ(::mkfifo((m_dir / "fifo.conf").c_str(), 0600), 0);  // would block a plain read for ever
    // 102400 '#' characters would be one harmless comment line, so only the size can be the reason
    // for refusing this file.
    const std::string huge = write("huge.conf", std::string(100 * 1024, '#'));
    const std::string good = write("good.conf", "mute = yes\n");
    // The good file comes last, so its mute setting shows that none of the three skipped files
    // ended the reading.
    const ConfigResult r = readConfig({(m_dir / "folder.conf").string(), (m_dir / "fifo.conf").string(), huge, good});
    ASSERT_EQ(r.warnings.size(), 3u);
    EXPECT_EQ(r.warnings[0], (m_dir / "folder.conf").string() + ": not a regular file; file skipped");
    EXPECT_EQ(r.warnings[1], (m_dir / "fifo.conf").string() + ": not a regular file; file skipped");
    EXPECT_EQ(r.warnings[2], huge + ": larger than a config file can be; file skipped");
    EXPECT_EQ(r.settings.mute, true);
}

TEST(Config, TheFilesAreTheSystemsThenTheUsers) {
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes HOME below.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/home/ann/cfg", 1);
    // The order matters as much as the paths: readConfig lets a later file override an earlier
    // one, so the user's file must come last.
    EXPECT_EQ(configFiles(), (std::vector<std::string>{"/etc/quimbletoft/quimbletoft.conf",
                                                       "/home/ann/cfg/quimbletoft/quimbletoft.conf"}));
    // A relative folder is not a base folder: the user's default is used.
    ::setenv("XDG_CONFIG_HOME", "cfg", 1);
    ::setenv("HOME", "/home/bob", 1);
    EXPECT_EQ(configFiles().back(), "/home/bob/.config/quimbletoft/quimbletoft.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

TEST(Config, TheCommandLineWins) {
    struct Case {
        std::vector<std::string> args;
        ConfigSettings file;
        // Empty when neither the command line nor a file chose a mode, which is different from
        // false. The other three are plain because isKiosk(), isMuted() and isVerbose() give a
        // final yes or no.
        std::optional<bool> fullscreen;
        bool kiosk, mute, verbose;
    };
    const ConfigSettings allOn{.fullscreen = true, .kiosk = true, .mute = true, .verbose = true};
    const Case cases[] = {
        {{}, {}, std::nullopt, false, false, false},
        {{}, allOn, true, true, true, true},
        {{"--windowed"}, {.fullscreen = true}, false, false, false, false},
        {{"--fullscreen"}, {.fullscreen = false}, true, false, false, false},
        {{"--kiosk", "--mute", "--verbose"},
         {.kiosk = false, .mute = false, .verbose = false},
         std::nullopt,
         true,
         true,
         true},
        // Each setting a file switches on, the command line can switch off again.
        {{"--no-kiosk"}, allOn, true, false, true, true},
        {{"--no-mute"}, allOn, true, true, false, true},
        {{"--no-verbose"}, allOn, true, true, true, false},
        {{"--windowed", "--no-kiosk", "--no-mute", "--no-verbose"}, allOn, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The arguments are parsed first and the file is applied afterwards, so applyConfig may
        // fill in only what the arguments left open. With "--windowed" and a file that says
        // fullscreen, the result must stay false.
        Options o = parseOptions(c.args).options;
        applyConfig(o, c.file);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.isKiosk(), c.kiosk);
        EXPECT_EQ(o.isMuted(), c.mute);
        EXPECT_EQ(o.isVerbose(), c.verbose);
    }
}

}  // namespace
}  // namespace player
