// Asset and writable folders, atomic writes and whole-file reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/process_state.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-files-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_oldAssets = engine::assetRoot();
    }
    void TearDown() override {
        engine::setAssetRoot(m_oldAssets);
        fs::remove_all(m_dir);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_dir;
    std::string m_oldAssets;
};

TEST_F(FilesTest, AssetPathIsRootPlusName) {
    engine::setAssetRoot("/data/assets/");
    EXPECT_EQ(engine::assetPath("soap.png"), "/data/assets/soap.png");
    engine::setAssetRoot("/data/assets");
    EXPECT_EQ(engine::assetRoot(), "/data/assets/") << "the root gets its trailing slash";
    EXPECT_EQ(engine::assetPath("BtnpressSound.mp3"), "/data/assets/BtnpressSound.mp3");
    engine::setAssetRoot("");
    EXPECT_EQ(engine::assetPath("soap.png"), "soap.png") << "no root: names are relative";
}

TEST_F(FilesTest, WritablePathIsCreatedWithTrailingSlash) {
    const fs::path nested = m_dir / "a" / "b";
    engine::setWritablePath(nested.string());
    EXPECT_EQ(engine::writablePath(), nested.string() + "/");
    EXPECT_TRUE(fs::is_directory(nested));
}

// The host names the app; the engine keeps its files in that app's preference folder.
TEST_F(FilesTest, DefaultWritablePathIsTheHostAppsPreferenceFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", m_dir.c_str(), 1);
    engine::setAppIdentity({"someone", "SomeGame"});
    engine::setWritablePath("");  // back to the default
    const std::string path = engine::writablePath();
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    engine::setAppIdentity({});
    EXPECT_EQ(path, (m_dir / "someone" / "SomeGame").string() + "/");
    EXPECT_TRUE(fs::is_directory(path));
    engine::setWritablePath(m_dir.string());
}

TEST_F(FilesTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = (m_dir / "Image_Save.png").string();
    const std::string first("old contents, longer than the new ones");
    const std::string second("new\0bytes\n", 10);
    ASSERT_TRUE(engine::writeFileAtomically(path, first));
    ASSERT_TRUE(engine::writeFileAtomically(path, second));

    std::string read;
    ASSERT_TRUE(engine::readFile(path, read));
    EXPECT_EQ(read, second);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Image_Save.png"}));

    ASSERT_TRUE(engine::writeFileAtomically(path, ""));
    ASSERT_TRUE(engine::readFile(path, read));
    EXPECT_EQ(read, "");
}

TEST_F(FilesTest, FailedAtomicWriteLeavesNothingBehind) {
    // Into a folder that does not exist.
    EXPECT_FALSE(engine::writeFileAtomically((m_dir / "missing" / "f.txt").string(), "x"));
    // Over a folder: the rename fails after the temporary was written.
    fs::create_directory(m_dir / "taken");
    EXPECT_FALSE(engine::writeFileAtomically((m_dir / "taken").string(), "x"));
    EXPECT_TRUE(fs::is_directory(m_dir / "taken"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, ReadFileFailsOnMissingFilesAndFolders) {
    std::string out = "untouched";
    EXPECT_FALSE(engine::readFile((m_dir / "nothing").string(), out));
    EXPECT_FALSE(engine::readFile(m_dir.string(), out));
    EXPECT_EQ(out, "untouched");

    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(engine::writeFileAtomically((m_dir / "big").string(), big));
    ASSERT_TRUE(engine::readFile((m_dir / "big").string(), out));
    EXPECT_EQ(out, big);
}

}  // namespace
