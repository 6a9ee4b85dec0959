// The window's log file: every log event as one stamped line (tagged ones with their tag),
// the other events handed on to the trace, the previous run's log kept once, and a long run
// that never fills the disk nor loses the previous run's log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "player_log.h"
#include "player_process.h"

namespace player {
namespace {
namespace fs = std::filesystem;

class Recorder : public engine::TraceSink {
public:
    void onEvent(const engine::TraceEvent& e) override { kinds.push_back(e.kind); }
    std::vector<std::string> kinds;
};

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-log-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path() const { return (m_dir / "state" / "quimbletoft.log").string(); }
    // The lines of a log file without their time stamps.
    std::vector<std::string> texts(const std::string& file) const {
        std::vector<std::string> out;
        for (const std::string& line : playertest::linesOf(playertest::readText(file))) {
            EXPECT_GT(line.size(), 20u);
            EXPECT_EQ(line[4], '-');  // 2024-03-07 09:05:03 text
            out.push_back(line.substr(20));
        }
        return out;
    }
    fs::path m_dir;
};

TEST_F(LogFileTest, WritesLogEventsAndHandsEveryEventOn) {
    Recorder trace;
    {
        LogFile log;
        ASSERT_TRUE(log.open(path())) << log.error();
        log.setNext(&trace);
        log.onEvent(engine::TraceEvent{"log", {}}.with("text", "X:10.000000,Y:20.000000"));
        log.onEvent(engine::TraceEvent{"audio", {}}.with("op", "play"));
        log.onEvent(engine::TraceEvent{"log", {}}
                        .with("text", "called")
                        .with("priority", int64_t{3})
                        .with("tag", "GoogleAnalyticsJni"));
    }
    EXPECT_EQ(texts(path()), (std::vector<std::string>{"X:10.000000,Y:20.000000", "GoogleAnalyticsJni: called"}));
    EXPECT_EQ(trace.kinds, (std::vector<std::string>{"log", "audio", "log"}));

    // The next run starts afresh and keeps this one's log once.
    {
        LogFile log;
        ASSERT_TRUE(log.open(path()));
        log.writeLine("second run");
    }
    EXPECT_EQ(texts(path()), (std::vector<std::string>{"second run"}));
    EXPECT_EQ(texts(path() + ".old").size(), 2u);
}

TEST_F(LogFileTest, ALongRunStartsAfreshAndKeepsThePreviousRunsLog) {
    {
        LogFile log;
        ASSERT_TRUE(log.open(path()));
        log.writeLine("the run before");
    }
    LogFile log(1000);
    ASSERT_TRUE(log.open(path()));
    for (int i = 0; i < 200; ++i) log.writeLine("line " + std::to_string(i));
    EXPECT_LE(fs::file_size(path()), 1100u);
    const std::vector<std::string> lines = texts(path());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "[desktop] the log passed 1000 bytes: its earlier lines of this run are gone");
    EXPECT_EQ(lines.back(), "line 199");
    EXPECT_EQ(texts(path() + ".old"), (std::vector<std::string>{"the run before"}));
}

TEST_F(LogFileTest, AFolderThatCannotBeMadeIsOneError) {
    fs::create_directories(m_dir);
    { std::ofstream(m_dir / "state") << "a file where the folder should be"; }
    LogFile log;
    EXPECT_FALSE(log.open(path()));
    EXPECT_NE(log.error().find(path()), std::string::npos) << log.error();
    log.writeLine("goes nowhere");  // and harms nothing
}

}  // namespace
}  // namespace player
