// Drawing only what changed gives the picture of drawing everything: the whole journey, both
// pets, played by the headless runner once as it draws by default and once with
// QUIMBLETOFT_FULL_REDRAW=1, with a checksum of every frame's pixels; the two lists match
// frame for frame.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

struct Played {
    std::vector<std::string> frames;  // "frame checksum", one a drawn frame
    std::string missing;              // trace lines of missing pictures or sounds
};

Played play(const fs::path& dir, const std::string& script, bool fullRedraw) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string command =
        std::string("QUIMBLETOFT_FULL_REDRAW=") + (fullRedraw ? "1" : "0") + " QUIMBLETOFT_FRAME_SUMS='" +
        (dir / "sums.txt").string() + "' '" + QT_PLAYER_EXE + "' --headless --script '" + script + "' --data '" +
        (dir / "data").string() + "' --gallery '" + (dir / "gallery").string() + "' --out '" + (dir / "out").string() +
        "' --trace '" + (dir / "trace.jsonl").string() + "' >/dev/null 2>'" + (dir / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    Played run;
    std::ifstream sums(dir / "sums.txt");
    for (std::string line; std::getline(sums, line);) run.frames.push_back(line);
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);)
        if (nlohmann::json::parse(line)["kind"] == "missing") run.missing += line + "\n";
    return run;
}

TEST(FullRedraw, EveryFrameOfTheJourneyIsTheSameDrawnWholeOrByItsDamage) {
    const fs::path dir = fs::temp_directory_path() / ("qt-full-redraw-" + std::to_string(::getpid()));
    const Played damage = play(dir / "damage", QT_JOURNEY_SCRIPT, false);
    const Played whole = play(dir / "whole", QT_JOURNEY_SCRIPT, true);
    EXPECT_EQ(damage.missing, "");
    EXPECT_EQ(whole.missing, "");
    // The journey is long: several hundred frames, both pets, every screen and page turn.
    ASSERT_GT(damage.frames.size(), 500u);
    ASSERT_EQ(damage.frames.size(), whole.frames.size());
    // ...and they differ from one another, so equal checksums say something.
    EXPECT_GT(std::set<std::string>(damage.frames.begin(), damage.frames.end()).size(), 100u);
    size_t differing = 0;
    for (size_t i = 0; i < damage.frames.size(); ++i) {
        if (damage.frames[i] == whole.frames[i]) continue;
        if (++differing <= 5) ADD_FAILURE() << "frame differs: " << damage.frames[i] << " / " << whole.frames[i];
    }
    EXPECT_EQ(differing, 0u);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
