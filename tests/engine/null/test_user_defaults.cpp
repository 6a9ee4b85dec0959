// User defaults: the file round trip, what a bad file gives, refused keys and the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/user_defaults.h"
#include "trace_recorder.h"

namespace {

namespace fs = std::filesystem;
using enginetest::fieldAs;
using enginetest::TraceRecorder;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-defaults-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        engine::setWritablePath(m_dir.string());
        engine::setLogToStderr(false);
        defaults().reload();
        m_trace.clear();
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        defaults().reload();  // leave empty defaults behind, not this test's
        engine::setLogToStderr(true);
    }
    static engine::UserDefaults& defaults() { return engine::UserDefaults::instance(); }
    fs::path file() const { return m_dir / engine::UserDefaults::kFileName; }
    void writeFile(const std::string& text) const {
        ASSERT_TRUE(engine::writeFileAtomically(file().string(), text));
    }
    std::string readBack() const {
        std::string text;
        EXPECT_TRUE(engine::readFile(file().string(), text));
        return text;
    }
    size_t logLines() const { return m_trace.ofKind("log").size(); }

    fs::path m_dir;
    TraceRecorder m_trace;
};

TEST_F(UserDefaultsTest, FloatsSurviveTheFileBitForBit) {
    const std::vector<float> values = {
        1.0f, 0.92f, 1.01f, -4.0f, 0.1f, 3.14159274f, -0.0f, 0.0f, 1e-45f, 1.17549435e-38f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 16777217.0f, 0.02f,
    };
    for (size_t i = 0; i < values.size(); ++i) defaults().setFloat("f" + std::to_string(i), values[i]);
    defaults().setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(defaults().flush());

    defaults().reload();
    for (size_t i = 0; i < values.size(); ++i) {
        const float back = defaults().getFloat("f" + std::to_string(i), 123.0f);
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(values[i])) << "value " << values[i];
    }
    EXPECT_TRUE(std::isnan(defaults().getFloat("nan")));
    EXPECT_EQ(logLines(), 0u);
}

TEST_F(UserDefaultsTest, FileHoldsOneTabSeparatedLinePerKey) {
    defaults().setFloat("Scale_Ratio", 1.0f);
    defaults().setBool("Ad_Gravity_Bottom", true);
    defaults().setBool("isAdColonyAdAvailable", false);
    defaults().setFloat("Scale_Ratio", 0.92f);  // overwritten, one line
    ASSERT_TRUE(defaults().flush());
    EXPECT_EQ(readBack(),
              "Ad_Gravity_Bottom\tbool\ttrue\n"
              "Scale_Ratio\tfloat\t0.92\n"
              "isAdColonyAdAvailable\tbool\tfalse\n");

    defaults().reload();
    EXPECT_TRUE(defaults().getBool("Ad_Gravity_Bottom"));
    EXPECT_FALSE(defaults().getBool("isAdColonyAdAvailable", true));
    EXPECT_FLOAT_EQ(defaults().getFloat("Scale_Ratio"), 0.92f);
    EXPECT_EQ(defaults().values().size(), 3u);
}

TEST_F(UserDefaultsTest, MissingKeysAndOtherTypesGiveTheFallback) {
    defaults().setBool("flag", true);
    defaults().setFloat("number", 2.5f);
    EXPECT_EQ(defaults().getFloat("absent", 7.0f), 7.0f);
    EXPECT_EQ(defaults().getFloat("flag", 7.0f), 7.0f);
    EXPECT_FALSE(defaults().getBool("number", false));
    EXPECT_TRUE(defaults().getBool("number", true));
    EXPECT_FALSE(defaults().has("absent"));
    EXPECT_TRUE(defaults().has("flag"));
}

TEST_F(UserDefaultsTest, MissingFileGivesEmptyDefaultsAndOneLogLine) {
    defaults().reload();
    EXPECT_TRUE(defaults().values().empty());
    EXPECT_EQ(logLines(), 1u);
}

TEST_F(UserDefaultsTest, BadFileGivesEmptyDefaultsAndOneLogLine) {
    const std::vector<std::string> corrupt = {
        "garbage",
        "Scale_Ratio\tfloat\tabc\n",
        "Scale_Ratio\tfloat\t1.0x\n",
        "Scale_Ratio\tfloat\t\n",
        "Scale_Ratio\tint\t3\n",
        "Ad_Gravity_Bottom\tbool\tyes\n",
        "Ad_Gravity_Bottom\tbool\n",
        "a\tbool\ttrue\textra\n",
        "a\tbool\ttrue\nbroken line\nb\tfloat\t2\n",
        std::string("\x89PNG\r\n\x1a\n\0\0\0", 11),
    };
    for (const std::string& text : corrupt) {
        writeFile(text);
        m_trace.clear();
        defaults().reload();
        EXPECT_TRUE(defaults().values().empty()) << text;
        EXPECT_FALSE(defaults().getBool("a")) << text;
        EXPECT_EQ(logLines(), 1u) << text;
    }

    // A file that cannot be read at all.
    fs::remove(file());
    fs::create_directory(file());
    m_trace.clear();
    defaults().reload();
    EXPECT_TRUE(defaults().values().empty());
    EXPECT_EQ(logLines(), 1u);
}

TEST_F(UserDefaultsTest, BadFileIsReplacedByTheNextFlush) {
    writeFile("not a defaults file");
    defaults().reload();
    defaults().setBool("Ad_Gravity_Bottom", true);
    ASSERT_TRUE(defaults().flush());
    m_trace.clear();
    defaults().reload();
    EXPECT_TRUE(defaults().getBool("Ad_Gravity_Bottom"));
    EXPECT_EQ(logLines(), 0u);
}

TEST_F(UserDefaultsTest, KeysWithTabsOrLineBreaksAreRefused) {
    for (const std::string key : {"a\tb", "a\nb", "\t", "tail\n"}) {
        m_trace.clear();
        defaults().setBool(key, true);
        defaults().setFloat(key, 1.0f);
        EXPECT_FALSE(defaults().has(key));
        EXPECT_EQ(logLines(), 2u) << "one line per refused set";
        EXPECT_TRUE(m_trace.ofKind("defaults").empty());
    }
    defaults().setFloat("good key with spaces", 1.5f);
    ASSERT_TRUE(defaults().flush());
    m_trace.clear();
    defaults().reload();
    EXPECT_EQ(logLines(), 0u) << "the file stays readable";
    EXPECT_EQ(defaults().getFloat("good key with spaces"), 1.5f);
}

TEST_F(UserDefaultsTest, EverySetIsReported) {
    defaults().setFloat("Scale_Ratio", 0.92f);
    defaults().setBool("Ad_Gravity_Bottom", true);
    defaults().setBool("Ad_Gravity_Bottom", true);
    const auto events = m_trace.ofKind("defaults");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(fieldAs<std::string>(events[0], "key"), "Scale_Ratio");
    EXPECT_EQ(fieldAs<double>(events[0], "value"), static_cast<double>(0.92f));
    EXPECT_EQ(fieldAs<std::string>(events[1], "key"), "Ad_Gravity_Bottom");
    EXPECT_EQ(fieldAs<bool>(events[1], "value"), true);
    EXPECT_EQ(fieldAs<bool>(events[2], "value"), true);
    EXPECT_TRUE(m_trace.ofKind("file").empty()) << "the defaults file is not a file the game writes";
}

TEST_F(UserDefaultsTest, FlushWritesAtomically) {
    defaults().setBool("a", true);
    ASSERT_TRUE(defaults().flush());
    ASSERT_TRUE(defaults().flush());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{engine::UserDefaults::kFileName})) << "no temporary files";

    // A flush that cannot replace the file keeps the old one and says so.
    fs::remove(file());
    fs::create_directory(file());
    fs::create_directory(file() / "inside");  // a non-empty folder cannot be renamed over
    m_trace.clear();
    EXPECT_FALSE(defaults().flush());
    EXPECT_EQ(logLines(), 1u);
    names.clear();
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{engine::UserDefaults::kFileName}));
}

TEST_F(UserDefaultsTest, ReloadReadsTheCurrentWritableFolder) {
    defaults().setFloat("Scale_Ratio", 0.5f);
    ASSERT_TRUE(defaults().flush());
    const fs::path other = m_dir / "other";
    engine::setWritablePath(other.string());
    defaults().reload();
    EXPECT_FALSE(defaults().has("Scale_Ratio"));
    engine::setWritablePath(m_dir.string());
    defaults().reload();
    EXPECT_EQ(defaults().getFloat("Scale_Ratio"), 0.5f);
}

}  // namespace
