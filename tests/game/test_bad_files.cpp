// The game among bad files and in bad places: one asset broken in some way, the whole asset
// folder gone, the writable folder missing, read-only or a file. Every time the game plays on
// through its screens, one clear log line says what is wrong, and nothing is lost.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <engine/files.h>
#include <engine/image.h>
#include <engine/user_defaults.h>

#include "../support/png_bytes.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;
using qt_test::GameTest;

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string readBytes(const fs::path& file) {
    std::string out;
    engine::readFile(file.string(), out);
    return out;
}

// The lines of the run's log that mention `text`.
std::vector<std::string> logsMentioning(const qt_test::RecordingTrace& trace, const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : trace.logs())
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

class BadFilesGameTest : public GameTest {
protected:
    // Plays the front screens the way a child does: the splash, its play button, the main
    // menu's share from the settings panel, and the page turn to the pet selection.
    void playTheFrontScreens() {
        startAtMainMenu();
        tap(centreOf("settingButton"));
        wait(1.1);
        tap(centreOf("shareButton"));
        wait(2.1);
        down(centreOf("playSprite"));
        wait(0.6);
        EXPECT_EQ(runningClass(), "level_sel");
    }
    std::vector<std::string> missingNames() const {
        std::vector<std::string> names;
        for (const auto* e : trace.ofKind("missing")) names.push_back(qt_test::stringField(*e, "name"));
        return names;
    }
};

// ---- One asset broken ----

struct BrokenAsset {
    const char* label;
    const char* name;  // an asset the front screens use
    void (*breakIt)(const fs::path& file, const std::string& original);
};

class BrokenAssetTest : public BadFilesGameTest, public ::testing::WithParamInterface<BrokenAsset> {
protected:
    void SetUp() override {
        BadFilesGameTest::SetUp();
        expectMissingAssets();
        // The real assets, seen through links, with one of them replaced.
        m_assets = fs::path(dataDir) / "assets";
        fs::create_directories(m_assets);
        for (const auto& e : fs::directory_iterator(QT_TEST_ASSET_DIR))
            if (e.is_regular_file()) fs::create_symlink(e.path(), m_assets / e.path().filename());
        const BrokenAsset& c = GetParam();
        const std::string original = readBytes(m_assets / c.name);
        ASSERT_FALSE(original.empty());
        fs::remove(m_assets / c.name);
        c.breakIt(m_assets / c.name, original);
        engine::setAssetRoot(m_assets.string());
    }
    fs::path m_assets;
};

TEST_P(BrokenAssetTest, GamePlaysOnWithOneLineAboutIt) {
    const BrokenAsset& c = GetParam();
    playTheFrontScreens();
    EXPECT_EQ(missingNames(), std::vector<std::string>{c.name});
    const auto lines = logsMentioning(trace, c.name);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Could not load"), std::string::npos) << lines[0];
    EXPECT_NE(trace.indexOfLog("Image Captured Successfully"), -1) << "the share still works";
}

INSTANTIATE_TEST_SUITE_P(
    Assets, BrokenAssetTest,
    ::testing::Values(
        BrokenAsset{"PictureMissing", "BG.png", [](const fs::path&, const std::string&) {}},
        BrokenAsset{"PictureZeroBytes", "BG.png", [](const fs::path& f, const std::string&) { writeBytes(f, ""); }},
        BrokenAsset{"PictureTruncated", "BG_level.png",
                    [](const fs::path& f, const std::string& png) { writeBytes(f, png.substr(0, png.size() / 3)); }},
        BrokenAsset{"PictureWrongSignature", "BG.png",
                    [](const fs::path& f, const std::string& png) { writeBytes(f, "GIF89a" + png.substr(6)); }},
        BrokenAsset{
            "PictureHugeHeader", "BG_level.png",
            [](const fs::path& f, const std::string&) { writeBytes(f, testsupport::pngHeaderClaiming(16384, 16384)); }},
        BrokenAsset{"PictureIsAFolder", "BG.png",
                    [](const fs::path& f, const std::string&) { fs::create_directory(f); }},
        BrokenAsset{"SoundMissing", "jungle_instrument.mp3", [](const fs::path&, const std::string&) {}},
        BrokenAsset{"SoundTruncated", "jungle_instrument.mp3",
                    [](const fs::path& f, const std::string& wav) { writeBytes(f, wav.substr(0, 30)); }},
        BrokenAsset{"SoundIsAFolder", "jungle_instrument.mp3",
                    [](const fs::path& f, const std::string&) { fs::create_directory(f); }}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(BadFilesGameTest, WholeAssetFolderMissingIsOneLineAndTheSplashStillRuns) {
    expectMissingAssets();
    engine::setAssetRoot(dataDir + "no assets here");
    startGame();
    wait(3.0);
    back();
    wait(1.0);
    EXPECT_NE(running(), nullptr);
    EXPECT_EQ(logsMentioning(trace, "asset folder").size(), 1u);
    EXPECT_FALSE(missingNames().empty());
    const auto names = missingNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each name once";
}

// ---- The writable folder in a bad place ----

TEST_F(BadFilesGameTest, WritableFolderRemovedWhilePlayingIsMadeAgain) {
    startGame();
    fs::remove_all(dataDir);
    playTheFrontScreens();
    EXPECT_TRUE(fs::is_regular_file(fs::path(dataDir) / "Image_Save.png"));
}

TEST_F(BadFilesGameTest, ReadOnlyWritableFolderLosesNothingAndSaysSoOnce) {
    // Nobody, root included, can create a file here.
    engine::setWritablePath("/proc/self/fdinfo");
    engine::UserDefaults::instance().reload();
    playTheFrontScreens();
    EXPECT_EQ(logsMentioning(trace, "UserDefault.txt could not be written").size(), 1u);
    EXPECT_NE(trace.indexOfLog("Image Capture Failed: Image_Save.png was not saved, nothing is shared"), -1);
    EXPECT_FLOAT_EQ(engine::UserDefaults::instance().getFloat("Scale_Ratio"), 1.0f) << "kept for this run";
    engine::setWritablePath(dataDir);
}

TEST_F(BadFilesGameTest, WritableFolderThatIsAFileIsLeftAsItWas) {
    const fs::path taken = fs::path(dataDir) / "taken";
    writeBytes(taken, "somebody's file");
    engine::setWritablePath(taken.string());
    engine::UserDefaults::instance().reload();
    playTheFrontScreens();
    EXPECT_EQ(readBytes(taken), "somebody's file");
    EXPECT_EQ(logsMentioning(trace, "UserDefault.txt could not be written").size(), 1u);
    EXPECT_NE(trace.indexOfLog("Image Capture Failed: Image_Save.png was not saved, nothing is shared"), -1);
    engine::setWritablePath(dataDir);
}

}  // namespace
