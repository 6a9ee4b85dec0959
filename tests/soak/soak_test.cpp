// The soak's own faults path: a fault it finds (a missing picture, a crash) fails the run,
// leaves a whole script and a shrunk one, and the shrunk script shows the same fault again,
// both through the soak's replay and through the plain headless runner.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <engine/files.h>

namespace {
namespace fs = std::filesystem;

class SoakFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qt-soak-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "assets");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The built assets, less one picture.
    void assetsWithout(const std::string& missing) {
        for (const auto& entry : fs::directory_iterator(QT_TEST_ASSET_DIR)) {
            if (entry.path().filename() != missing)
                fs::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
        }
    }
    // Runs a command line; returns its exit status and keeps its output in `output`.
    int run(const std::string& command) {
        const int raw = std::system((command + " >'" + (dir / "output.txt").string() + "' 2>&1").c_str());
        output = read(dir / "output.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    std::string soak(const std::string& args) {
        return std::string("'") + QT_SOAK_EXE + "' --work '" + (dir / "work").string() + "' --assets '" +
               (dir / "assets").string() + "' " + args;
    }
    static std::string read(const fs::path& p) {
        std::string s;
        engine::readFile(p.string(), s);
        return s;
    }
    static size_t countEvents(const std::string& script) {
        size_t n = 0;
        for (size_t at = script.find("\n# event "); at != std::string::npos; at = script.find("\n# event ", at + 1))
            ++n;
        return n;
    }

    fs::path dir;
    std::string output;
};

TEST_F(SoakFaults, AMissingPictureFailsTheRunWithAShortScriptThatShowsItAgain) {
    assetsWithout("start.png");  // the main menu's play sprite
    ASSERT_EQ(run(soak("--events 300 --seed 3 --shrink-seconds 30")), 1) << output;
    EXPECT_NE(output.find("the picture or sound \"start.png\" is missing"), std::string::npos) << output;
    const fs::path small = dir / "work" / "soak-seed-3-small.txt";
    const std::string script = read(small);
    ASSERT_FALSE(script.empty()) << output;
    EXPECT_LE(countEvents(script), 2u) << script;

    ASSERT_EQ(run(soak("--replay '" + small.string() + "'")), 1) << output;
    EXPECT_NE(output.find("\"start.png\" is missing"), std::string::npos) << output;

    const fs::path trace = dir / "plain" / "trace.jsonl";
    ASSERT_EQ(
        run(std::string("'") + QT_PLAYER_EXE + "' --headless --script '" + small.string() + "' --assets '" +
            (dir / "assets").string() + "' --out '" + (dir / "plain").string() + "' --trace '" + trace.string() + "'"),
        0)
        << output;
    EXPECT_NE(read(trace).find("\"kind\":\"missing\",\"name\":\"start.png\""), std::string::npos);
}

TEST_F(SoakFaults, ACrashIsCaughtWithTheScriptUpToTheCrashingEvent) {
    assetsWithout("");
    ASSERT_EQ(run(soak("--events 100 --seed 5 --crash-at 40 --shrink-seconds 30")), 1) << output;
    EXPECT_NE(output.find("crashed with"), std::string::npos) << output;
    const std::string whole = read(dir / "work" / "soak-seed-5.txt");
    EXPECT_EQ(countEvents(whole), 40u);
    EXPECT_NE(whole.find("\n# event 40\n"), std::string::npos);
    // Only the crashing event is needed to crash again.
    const std::string small = read(dir / "work" / "soak-seed-5-small.txt");
    EXPECT_EQ(countEvents(small), 1u) << small;
}

TEST_F(SoakFaults, AGoodRunPassesAndSaysWhatItReached) {
    assetsWithout("");
    ASSERT_EQ(run(soak("--events 100 --seed 2")), 0) << output;
    EXPECT_NE(output.find("soak: 100 events"), std::string::npos) << output;
    EXPECT_NE(output.find("faults: 0"), std::string::npos) << output;
    EXPECT_NE(output.find("slowest frame:"), std::string::npos) << output;
    // The splash is left only by a touch on its play sprite, so the run touched it.
    EXPECT_NE(output.find("1 of   1 controls shown touched"), std::string::npos) << output;
    EXPECT_NE(output.find("touched: playSprite\n"), std::string::npos) << output;
}

TEST_F(SoakFaults, FramesLeftUndrawnPlayTheSameGame) {
    // The soak draws one waited frame in eight; the game must not tell. Every event is chosen
    // from what the screen shows at the time, so the same events mean the same game.
    assetsWithout("");
    std::string logs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path work = dir / ("draw-" + std::to_string(i));
        ASSERT_EQ(run(std::string("'") + QT_SOAK_EXE + "' --worker --seed 4 --events 150 --assets '" +
                      (dir / "assets").string() + "' --work '" + work.string() + "' --draw-every " + (i ? "8" : "1")),
                  0)
            << output;
        logs[i] = read(work / "events.txt");
    }
    EXPECT_NE(logs[0].find("\n# event 150\n"), std::string::npos);
    EXPECT_TRUE(logs[0] == logs[1]) << "the events differ when frames are left undrawn";
}

}  // namespace
