// User defaults: the file round trip, what bad files and bad places give, refused keys and
// the trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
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

// Gives each test a folder of its own and the shared UserDefaults instance in an empty state. The
// instance outlives the tests, so values set in one would reach the next if reload() did not drop
// them at both ends. Tests set values or write the file directly, then flush or reload, and judge
// the result by the getters, the files in the folder and the log lines in m_trace.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name
        // separates the tests within one. A parameterized test has a slash before its case name,
        // so its folder lies one level deeper.
        m_dir = fs::temp_directory_path() / ("qt-defaults-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // The order matters: reload() reads from the current writable folder, so the path has to
        // be set first. The FIFO and link cases later put their entry straight into this folder,
        // so it has to exist once SetUp() is done.
        engine::setWritablePath(m_dir.string());
        engine::setLogToStderr(false);
        defaults().reload();
        // The reload above finds no file and logs that. Clearing the trace lets each test count
        // its log lines from zero.
        m_trace.clear();
    }
    void TearDown() override {
        // The file has to go before the reload, which would otherwise read this test's values back
        // in. Logging to stderr comes back last, so the line about the missing file stays out of
        // the test output.
        fs::remove_all(m_dir);
        defaults().reload();  // leave empty defaults behind, not this test's
        engine::setLogToStderr(true);
    }
    static engine::UserDefaults& defaults() { return engine::UserDefaults::instance(); }
    fs::path file() const { return m_dir / engine::UserDefaults::kFileName; }
    void writeFile(const std::string& text) const { writeFileAtomically(file(), text); }
    static void writeFileAtomically(const fs::path& path, const std::string& text) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(engine::writeFileAtomically(path.string(), text));
    }
    std::string readBack() const {
        std::string text;
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return a string.
        EXPECT_TRUE(engine::readFile(file().string(), text));
        return text;
    }
    size_t logLines() const { return m_trace.ofKind("log").size(); }

    fs::path m_dir;
    // Collects events over the whole test. Tests clear it just before the step whose lines they
    // count.
    TraceRecorder m_trace;
};

// The list holds the edges of the float range: both zeros, the smallest subnormal, the smallest
// normal number, the largest values and both infinities. 16777217 has no float of its own and is
// already rounded to 16777216 before it is set.
TEST_F(UserDefaultsTest, FloatsSurviveTheFileBitForBit) {
    const std::vector<float> values = {
        1.0f,
        0.92f,
        1.01f,
        -4.0f,
        0.1f,
        3.14159274f,
        -0.0f,
        0.0f,
        1e-45f,
        1.17549435e-38f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        16777217.0f,
        0.02f,
    };
    for (size_t i = 0; i < values.size(); ++i) defaults().setFloat("f" + std::to_string(i), values[i]);
    // NaN stays out of the list because only its being NaN has to survive the text, not its exact
    // bits.
    defaults().setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(defaults().flush());

    defaults().reload();
    for (size_t i = 0; i < values.size(); ++i) {
        // The fallback 123 is not among the values, so a key lost on the way cannot pass for one
        // that was read.
        const float back = defaults().getFloat("f" + std::to_string(i), 123.0f);
        // Compared as bits, since -0.0f == 0.0f would hide a lost sign.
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
    // Keys come in byte order, where capitals sort before small letters, so
    // "isAdColonyAdAvailable" is last although it was set before the final change to
    // "Scale_Ratio". The float is written as the short 0.92, not with the further digits of its
    // stored value.
    EXPECT_EQ(readBack(),
              "Ad_Gravity_Bottom\tbool\ttrue\n"
              "Scale_Ratio\tfloat\t0.92\n"
              "isAdColonyAdAvailable\tbool\tfalse\n");

    defaults().reload();
    EXPECT_TRUE(defaults().getBool("Ad_Gravity_Bottom"));
    // The fallback is true, so false can only come from the file.
    EXPECT_FALSE(defaults().getBool("isAdColonyAdAvailable", true));
    EXPECT_FLOAT_EQ(defaults().getFloat("Scale_Ratio"), 0.92f);
    EXPECT_EQ(defaults().values().size(), 3u);
}

// A getter gives the stored value only if the type matches too; nothing is converted. "number" is
// asked for with both fallbacks because a conversion of 2.5 would give the same answer twice.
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
    // SetUp() has cleared the line of its own reload, so the one counted below belongs to this
    // call.
    defaults().reload();
    EXPECT_TRUE(defaults().values().empty());
    EXPECT_EQ(logLines(), 1u);
}

// A file with bad lines: every line that parses is kept, each bad one is named in the log,
// and the flush that replaces the file keeps it once as "UserDefault.txt.bad".
struct BadLinesCase {
    const char* name;
    std::string text;
    std::map<std::string, engine::UserDefaults::Value> kept;
    std::vector<int> badLines;  // line numbers the log must name, in order (0: "N more")
};

// Joins the fixture with a parameter, so SetUp() and TearDown() run around each case and every
// case has its own folder.
class UserDefaultsBadLinesTest : public UserDefaultsTest, public ::testing::WithParamInterface<BadLinesCase> {};

// The text goes to disk without passing through the defaults, then a reload parses it and a flush
// replaces it. Cases without bad lines end halfway, since they leave no "UserDefault.txt.bad" to
// check.
TEST_P(UserDefaultsBadLinesTest, KeepsWhatParsesNamesEachBadLineAndKeepsTheFileOnce) {
    const BadLinesCase& c = GetParam();
    writeFile(c.text);
    m_trace.clear();
    defaults().reload();
    EXPECT_EQ(defaults().values(), c.kept);
    const auto logs = m_trace.ofKind("log");
    // The counts must agree before the loop uses the same index for both lists.
    ASSERT_EQ(logs.size(), c.badLines.size());
    for (size_t i = 0; i < logs.size(); ++i) {
        const std::string text = fieldAs<std::string>(logs[i], "text");
        // A 0 stands for the closing line that sums up the bad lines not named one by one.
        const std::string named =
            c.badLines[i] == 0 ? std::string("more bad lines") : "line " + std::to_string(c.badLines[i]) + " skipped";
        EXPECT_NE(text.find(named), std::string::npos) << text;
        EXPECT_EQ(text.find('\0'), std::string::npos) << "control bytes are shown, not written";
    }

    defaults().setBool("written", true);
    ASSERT_TRUE(defaults().flush());
    const fs::path bad = m_dir / "UserDefault.txt.bad";
    if (c.badLines.empty()) {
        EXPECT_FALSE(fs::exists(bad)) << "a file without bad lines is simply replaced";
        return;
    }
    std::string kept;
    ASSERT_TRUE(engine::readFile(bad.string(), kept));
    EXPECT_EQ(kept, c.text) << "the damaged file is kept whole";
    m_trace.clear();
    defaults().reload();
    EXPECT_EQ(logLines(), 0u) << "the new file is whole";
    // One more than was kept, for the key "written" set above.
    EXPECT_EQ(defaults().values().size(), c.kept.size() + 1);

    // Overwriting the kept copy with a marker makes a second copying visible: the next flush has
    // to leave the marker alone.
    writeFileAtomically(bad, "marker");
    ASSERT_TRUE(defaults().flush());
    ASSERT_TRUE(engine::readFile(bad.string(), kept));
    EXPECT_EQ(kept, "marker") << "kept once, not at every flush";
}

std::string manyBadLines() {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "bad line " + std::to_string(i) + "\n";
    return text + "good\tfloat\t2\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultsBadLinesTest,
    ::testing::Values(
        BadLinesCase{"Garbage", "garbage\n", {}, {1}},
        BadLinesCase{"CrlfLineEnds",
                     "Scale_Ratio\tfloat\t0.92\r\nAd_Gravity_Bottom\tbool\ttrue\r\n",
                     {{"Scale_Ratio", 0.92f}, {"Ad_Gravity_Bottom", true}},
                     {}},
        BadLinesCase{"UnknownType", "a\tint\t3\nb\tbool\ttrue\n", {{"b", true}}, {1}},
        BadLinesCase{"FloatOutOfRange", "a\tfloat\t1e40\nb\tfloat\t2.5\n", {{"b", 2.5f}}, {1}},
        BadLinesCase{"ExtraTab", "a\tbool\ttrue\textra\nb\tbool\tfalse\n", {{"b", false}}, {1}},
        BadLinesCase{"TruncatedLastLine", "a\tbool\ttrue\nb\tfloat\t0.9", {{"a", true}}, {2}},
        BadLinesCase{"BadValues",
                     "a\tfloat\tabc\nb\tfloat\t1.0x\nc\tfloat\t\nd\tbool\tyes\ne\tbool\n\nf\tbool\tfalse\n",
                     {{"f", false}},
                     {1, 2, 3, 4, 5}},
        BadLinesCase{"BinaryJunk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), {}, {1, 2, 3}},
        // Types other than the game expects parse; the game's getters give their fallback.
        BadLinesCase{"WrongTypes",
                     "Scale_Ratio\tbool\ttrue\nAd_Gravity_Bottom\tfloat\t1\n",
                     {{"Scale_Ratio", true}, {"Ad_Gravity_Bottom", 1.0f}},
                     {}},
        // The first ten are named, then one line says how many more there were.
        BadLinesCase{"ManyBadLines", manyBadLines(), {{"good", 2.0f}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// A file that cannot be read at all: empty defaults and one log line, at once (a FIFO does not
// block, a device is not read without end); the next flush moves it aside and writes anew.
struct UnreadableCase {
    const char* name;
    // Puts something at the path of the defaults file that reload() cannot read as a file. It runs
    // after SetUp(), so the path is still free.
    void (*make)(const fs::path& file);
    const char* why;  // part of the log line
};

class UserDefaultsUnreadableTest : public UserDefaultsTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The alarm is set only around the reload: SIGALRM ends the process by default, so a read stuck on
// the FIFO or endless on the device stops the run after ten seconds.
TEST_P(UserDefaultsUnreadableTest, GivesEmptyDefaultsOneLogLineAndIsMovedAside) {
    const UnreadableCase& c = GetParam();
    c.make(file());
    m_trace.clear();
    ::alarm(10);  // a read that blocks fails the test instead of hanging it
    defaults().reload();
    EXPECT_TRUE(defaults().values().empty());
    ::alarm(0);
    const auto logs = m_trace.ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = fieldAs<std::string>(logs[0], "text");
    EXPECT_NE(text.find("cannot be read"), std::string::npos) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;

    defaults().setFloat("Scale_Ratio", 1.0f);
    ASSERT_TRUE(defaults().flush());
    // symlink_status() looks at the entry itself. For the link cases it is the link that was moved
    // aside, not what it points to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(m_dir / "UserDefault.txt.bad"))) << "nothing is thrown away";
    m_trace.clear();
    defaults().reload();
    // The value comes from a new regular file, read without a log line, so the path is usable
    // again after one flush.
    EXPECT_EQ(defaults().getFloat("Scale_Ratio"), 1.0f);
    EXPECT_EQ(logLines(), 0u);
}

// The cases fail at different points: the folder, the FIFO and the device by their kind, the huge
// file by its size, and the last only in the read itself. /proc/self/mem reports itself as a
// regular file of size 0, so checks made before reading do not catch it.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultsUnreadableTest,
    ::testing::Values(
        UnreadableCase{"Folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }, "a folder"},
        UnreadableCase{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular"},
        UnreadableCase{"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "not a regular"},
        UnreadableCase{"Huge",
                       [](const fs::path& f) {
                           const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0644);
                           ASSERT_GE(fd, 0);
                           // Sets the length to one byte over the limit without writing any data,
                           // so the case is quick even with a large limit.
                           ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(engine::UserDefaults::kMaxFileBytes) + 1), 0);
                           ::close(fd);
                       },
                       "larger than"},
        // Reading this file fails with EIO, as a failing disk does.
        UnreadableCase{"ReadError", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
                       "Input/output error"}),
    [](const auto& p) { return std::string(p.param.name); });

// The writable folder in a bad state: settings stay in memory, a failing flush says so once
// and touches nothing.
TEST_F(UserDefaultsTest, WritableFolderMissingIsMadeAgain) {
    // Takes away the folder made during SetUp(), so flush() has to make it again before it can
    // write the file.
    fs::remove_all(m_dir);
    defaults().setBool("a", true);
    EXPECT_TRUE(defaults().flush());
    EXPECT_TRUE(fs::is_regular_file(file()));
}

TEST_F(UserDefaultsTest, WritableFolderThatIsAFileIsLeftAloneAndSaidOnce) {
    fs::remove_all(m_dir);
    writeFileAtomically(m_dir, "a file of someone else's");
    m_trace.clear();
    // The path is set again now that a file stands there, which gives the first of the three log
    // lines counted below.
    engine::setWritablePath(m_dir.string());
    defaults().reload();
    // Setting a value again between the flushes must not bring the message back: three failures,
    // one line.
    for (int i = 0; i < 3; ++i) {
        defaults().setBool("a", true);
        EXPECT_FALSE(defaults().flush());
    }
    EXPECT_TRUE(defaults().getBool("a")) << "the setting lives on for this run";
    EXPECT_EQ(logLines(), 3u) << "the folder, the file not found, and one failed write";
    std::string text;
    ASSERT_TRUE(engine::readFile(m_dir.string(), text));
    EXPECT_EQ(text, "a file of someone else's");
    fs::remove(m_dir);
}

TEST_F(UserDefaultsTest, ReadOnlyWritableFolderKeepsTheOldFileAndSaysSoOnce) {
    defaults().setBool("a", true);
    ASSERT_TRUE(defaults().flush());
    // Without write permission on the folder no file can be created in it or renamed into place,
    // while the old one can still be read.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(m_dir.c_str(), W_OK) == 0) {
        // The permissions are given back before the skip leaves the test, so TearDown() can empty
        // the folder.
        fs::permissions(m_dir, fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    m_trace.clear();
    defaults().setBool("a", false);
    EXPECT_FALSE(defaults().flush());
    EXPECT_FALSE(defaults().flush());
    EXPECT_EQ(logLines(), 1u);
    // Write permission has to return before TearDown(), which could not delete the file without
    // it. The reload then drops the false held in memory, so true can only come from the old file.
    fs::permissions(m_dir, fs::perms::owner_all);
    defaults().reload();
    EXPECT_TRUE(defaults().getBool("a")) << "the old file is whole";
}

// A rename over a read-only file succeeds in a writable folder, since it needs rights on the
// folder and not on the file. The flush therefore has to look at the file's own mode to respect
// it.
TEST_F(UserDefaultsTest, ReadOnlyFileInAWritableFolderIsKeptAndSaidOnce) {
    // The mode alone makes it read-only, so the test holds for root too.
    for (const fs::perms mode :
         {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::owner_read}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string kept = "Scale_Ratio\tfloat\t0.5\na\tbool\ttrue\n";
        writeFile(kept);
        fs::permissions(file(), mode);
        defaults().reload();
        m_trace.clear();
        defaults().setBool("a", false);
        defaults().setFloat("Scale_Ratio", 2.0f);
        EXPECT_FALSE(defaults().flush());
        EXPECT_FALSE(defaults().flush());
        // The second pass of the loop expects a line of its own, so the mark that silences repeats
        // has to be reset between the passes, by the flush that succeeds or by a reload.
        ASSERT_EQ(logLines(), 1u);
        EXPECT_NE(fieldAs<std::string>(m_trace.ofKind("log")[0], "text").find("UserDefault.txt is read-only"),
                  std::string::npos);
        EXPECT_EQ(readBack(), kept);
        // One entry means the defaults file alone: no temporary file and no ".bad" copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "nothing beside it";
        EXPECT_FALSE(defaults().getBool("a", true)) << "the session keeps what was set";
        EXPECT_EQ(defaults().getFloat("Scale_Ratio"), 2.0f);

        // Writable again: the next flush writes what the session holds.
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        // An earlier refusal does not stick. The reload after it drops the values in memory, so
        // 2.0 has to come from the file.
        EXPECT_TRUE(defaults().flush());
        defaults().reload();
        EXPECT_EQ(defaults().getFloat("Scale_Ratio"), 2.0f);
    }
}

TEST_F(UserDefaultsTest, ReadOnlyFileSystemSaysSoOnce) {
    // Nobody, root included, can create a file here.
    engine::setWritablePath("/proc/self/fdinfo");
    defaults().reload();
    m_trace.clear();
    defaults().setBool("a", true);
    EXPECT_FALSE(defaults().flush());
    EXPECT_FALSE(defaults().flush());
    EXPECT_EQ(logLines(), 1u);
    EXPECT_TRUE(defaults().getBool("a"));
    // TearDown() reloads from the current writable folder, so the path goes back to the test's
    // own.
    engine::setWritablePath(m_dir.string());
}

// A tab separates the fields and a line feed ends the entry. The key "a\tb" would give a line with
// four fields, which the next reload would drop as bad.
TEST_F(UserDefaultsTest, KeysWithTabsOrLineBreaksAreRefused) {
    for (const std::string key : {"a\tb", "a\nb", "\t", "tail\n"}) {
        m_trace.clear();
        defaults().setBool(key, true);
        defaults().setFloat(key, 1.0f);
        EXPECT_FALSE(defaults().has(key));
        EXPECT_EQ(logLines(), 2u) << "one line per refused set";
        // A refused set changes nothing, so it must not show up in the trace as a change either.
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
    // Setting the same value again still gives an event, hence three below.
    defaults().setBool("Ad_Gravity_Bottom", true);
    const auto events = m_trace.ofKind("defaults");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(fieldAs<std::string>(events[0], "key"), "Scale_Ratio");
    // The trace holds the float widened to double. That is not the double 0.92, so the expected
    // value takes the same way.
    EXPECT_EQ(fieldAs<double>(events[0], "value"), static_cast<double>(0.92f));
    EXPECT_EQ(fieldAs<std::string>(events[1], "key"), "Ad_Gravity_Bottom");
    EXPECT_EQ(fieldAs<bool>(events[1], "value"), true);
    EXPECT_EQ(fieldAs<bool>(events[2], "value"), true);
    EXPECT_TRUE(m_trace.ofKind("file").empty()) << "the defaults file is not a file the game writes";
}

TEST_F(UserDefaultsTest, FlushWritesAtomically) {
    defaults().setBool("a", true);
    ASSERT_TRUE(defaults().flush());
    // The second flush replaces a file that is already there, the first one wrote into an empty
    // folder.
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
    // The temporary file is gone after the failure too. Unlike in the unreadable cases no reload()
    // saw this folder before the flush, and it has to stay in place and not move to ".bad".
    EXPECT_EQ(names, (std::vector<std::string>{engine::UserDefaults::kFileName}));
}

TEST_F(UserDefaultsTest, ReloadReadsTheCurrentWritableFolder) {
    defaults().setFloat("Scale_Ratio", 0.5f);
    ASSERT_TRUE(defaults().flush());
    // Lies inside m_dir, so TearDown() removes it with the rest if anything was made there.
    const fs::path other = m_dir / "other";
    engine::setWritablePath(other.string());
    defaults().reload();
    EXPECT_FALSE(defaults().has("Scale_Ratio"));
    engine::setWritablePath(m_dir.string());
    // Going back brings the first folder's value again, so the reload in between left that file
    // untouched.
    defaults().reload();
    EXPECT_EQ(defaults().getFloat("Scale_Ratio"), 0.5f);
}

}  // namespace
