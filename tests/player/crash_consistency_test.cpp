// Crash consistency: a process that writes the user defaults, "Image_Save.png" and gallery
// copies as fast as it can is killed (SIGKILL) at random moments, again and again. After each
// kill and the clean-up a restart makes, every file is whole: the old one or a new one, never
// a mix, and no temporary of the writable folder is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "engine/user_defaults.h"
#include "gallery.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 40;
// The test stops once it has seen enough (and at least kEnough of kills), or at the budget
// on a slow or loaded machine.
constexpr auto kEnough = std::chrono::milliseconds(1500);
constexpr auto kBudget = std::chrono::milliseconds(15000);
constexpr int kMinKills = 20;
constexpr int kMaxKills = 300;

// A picture that says which version it is: its colour is the version, its width follows it.
engine::Image pictureOf(uint32_t version) {
    engine::Image image = engine::Image::blank(4 + static_cast<int>(version % 13), 3);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<uint8_t>(version & 0xff);
        image.pixels[i + 1] = static_cast<uint8_t>((version >> 8) & 0xff);
        image.pixels[i + 2] = static_cast<uint8_t>((version >> 16) & 0xff);
        image.pixels[i + 3] = 255;
    }
    return image;
}

// The version a picture file holds, or -1 when it is not whole and consistent.
long versionOfPicture(const fs::path& file) {
    const engine::Image image = engine::loadPng(file.string());
    if (image.empty()) return -1;
    const uint8_t* p = image.at(0, 0);
    const uint32_t version = p[0] | (p[1] << 8) | (p[2] << 16);
    if (image.pixels != pictureOf(version).pixels || image.width != pictureOf(version).width) return -1;
    return version;
}

class LogCounter : public engine::TraceSink {
public:
    void onEvent(const engine::TraceEvent& event) override { lines += event.kind == "log"; }
    int lines = 0;
};

// The writer: every round sets all keys to the next version and flushes, saves the picture of
// that version, and copies it into the gallery. It runs until it is killed.
[[noreturn]] void writeForever(const fs::path& data, const fs::path& gallery, uint32_t version) {
    engine::setWritablePath(data.string());
    auto& defaults = engine::UserDefaults::instance();
    defaults.reload();
    // Each version its own second, so gallery names never collide.
    player::Gallery copies(gallery.string(), [&version] {
        const std::time_t when = 946684800 + static_cast<std::time_t>(version);
        std::tm out{};
        ::gmtime_r(&when, &out);
        return out;
    });
    for (;; ++version) {
        for (int k = 0; k < kKeys; ++k) defaults.setFloat("k" + std::to_string(k), static_cast<float>(version));
        defaults.setFloat("version", static_cast<float>(version));
        defaults.flush();
        engine::savePng(pictureOf(version), (data / "Image_Save.png").string());
        copies.save(data.string(), "Image_Save.png");
    }
}

class CrashConsistencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("qt-crash-" + std::to_string(::getpid()));
        m_data = m_root / "data";
        m_gallery = m_root / "gallery";
        fs::remove_all(m_root);
        fs::create_directories(m_data);
        fs::create_directories(m_gallery);
        engine::setLogToStderr(false);
        engine::setTraceSink(&m_logs);
    }
    void TearDown() override {
        engine::setTraceSink(nullptr);
        engine::setLogToStderr(true);
        engine::setWritablePath("");
        engine::UserDefaults::instance().reload();
        fs::remove_all(m_root);
    }

    // The version the user-defaults file holds, or -1 when it is not whole and consistent.
    long versionOfDefaults() {
        engine::setWritablePath(m_data.string());
        auto& defaults = engine::UserDefaults::instance();
        m_logs.lines = 0;
        defaults.reload();
        if (m_logs.lines != 0 || defaults.values().size() != kKeys + 1) return -1;
        const float version = defaults.getFloat("version", -1.0f);
        for (int k = 0; k < kKeys; ++k)
            if (defaults.getFloat("k" + std::to_string(k), -2.0f) != version) return -1;
        return std::lround(version);
    }

    fs::path m_root;
    fs::path m_data;
    fs::path m_gallery;
    LogCounter m_logs;
};

TEST_F(CrashConsistencyTest, KilledWritesLeaveOldOrNewFilesWholeAndNoTemporaries) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Mostly kills within a round of writes; every fourth one late enough for a whole round,
    // so that gallery copies finish even on a slow build.
    std::uniform_int_distribution<int> delayMicroseconds(0, 8000);
    std::uniform_int_distribution<int> lateMicroseconds(8000, 60000);

    long defaultsVersion = -1;  // no file yet
    long pictureVersion = -1;
    uint32_t next = 1;
    std::set<std::string> checkedCopies;
    int kills = 0;
    int temporariesRemoved = 0;
    const auto start = std::chrono::steady_clock::now();
    while (kills < kMaxKills && std::chrono::steady_clock::now() - start < kBudget) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) writeForever(m_data, m_gallery, next);
        const bool late = kills % 4 == 3;
        std::this_thread::sleep_for(
            std::chrono::microseconds(late ? lateMicroseconds(random) : delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ends only when killed";
        ++kills;

        // What a restart does first.
        temporariesRemoved += engine::removeStaleTemporaries(m_data.string());

        for (const auto& entry : fs::directory_iterator(m_data)) {
            const std::string name = entry.path().filename().string();
            ASSERT_TRUE(name == "UserDefault.txt" || name == "Image_Save.png") << "left behind: " << name;
        }
        if (fs::exists(m_data / "UserDefault.txt")) {
            const long version = versionOfDefaults();
            ASSERT_GE(version, 0) << "the user defaults are not whole after kill " << kills;
            ASSERT_TRUE(version == defaultsVersion || version >= next) << "neither old nor new: " << version;
            defaultsVersion = version;
        }
        if (fs::exists(m_data / "Image_Save.png")) {
            const long version = versionOfPicture(m_data / "Image_Save.png");
            ASSERT_GE(version, 0) << "Image_Save.png is not whole after kill " << kills;
            ASSERT_TRUE(version == pictureVersion || version >= next) << "neither old nor new: " << version;
            pictureVersion = version;
        }
        for (const auto& entry : fs::directory_iterator(m_gallery)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.' || !checkedCopies.insert(name).second) continue;  // hidden: not yet a copy
            ASSERT_GE(versionOfPicture(entry.path()), 0) << "gallery copy " << name << " is not whole";
        }
        next = static_cast<uint32_t>(std::max({defaultsVersion, pictureVersion, 0L})) + 1000;
        const bool sawEnough = kills >= kMinKills && temporariesRemoved > 0 && !checkedCopies.empty();
        if (sawEnough && std::chrono::steady_clock::now() - start > kEnough) break;
    }
    RecordProperty("kills", kills);
    RecordProperty("temporariesRemoved", temporariesRemoved);
    EXPECT_GE(kills, kMinKills) << "too few kills to mean anything";
    EXPECT_GT(temporariesRemoved, 0) << "no kill landed inside a write: the test saw nothing";
    EXPECT_GT(checkedCopies.size(), 0u);
}

}  // namespace
