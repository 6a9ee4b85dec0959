// The quimbletoft program run headless on the real game: a bad script stops with status 2
// and its line number, one script run twice gives the same bytes, the trace and the dump
// have their documented shape, a share ends up in the gallery, and the shipped tour runs.
// A run ends cleanly on a stop signal, and every failure to read its script or write its
// trace or data is one line and a status of 1. No run may report a missing asset.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/image.h"
#include "options.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct RunResult {
    int status = -1;
    std::string err;
};

std::string readAll(const fs::path& p) {
    std::string out;
    engine::readFile(p.string(), out);
    return out;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-run-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "tmp");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }
    fs::path writeScript(const std::string& name, const std::string& script) {
        const fs::path scriptPath = m_dir / (name + ".txt");
        std::ofstream(scriptPath) << script;
        return scriptPath;
    }
    // Runs the player headless on a script, with every output under m_dir/<name> and its
    // temporary folder in m_dir/tmp. `extra` options come after the usual ones.
    RunResult run(const std::string& name, const std::string& script, const std::string& extra = "") {
        return runFile(name, writeScript(name, script), extra);
    }
    RunResult runFile(const std::string& name, const fs::path& scriptPath, const std::string& extra = "") {
        const fs::path out = m_dir / name;
        const fs::path errPath = m_dir / (name + ".stderr");
        const std::string command = "TMPDIR=" + quoted((m_dir / "tmp").string()) + " " + quoted(QT_PLAYER_EXE) +
                                    " --headless --script " + quoted(scriptPath.string()) + " --out " +
                                    quoted(out.string()) + " --trace " + quoted((out / "trace.jsonl").string()) + " " +
                                    extra + " 2>" + quoted(errPath.string());
        RunResult r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = readAll(errPath);
        expectNoMissingAsset(out / "trace.jsonl");
        return r;
    }
    // Every picture and sound a run asked for was there.
    void expectNoMissingAsset(const fs::path& tracePath) {
        if (m_missingAllowed) return;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const Json e = Json::parse(line, nullptr, false);
            if (e.is_object() && e["kind"] == "missing") ADD_FAILURE() << "missing asset: " << line;
        }
    }
    std::vector<Json> trace(const std::string& name) {
        std::vector<Json> events;
        std::ifstream in(m_dir / name / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) events.push_back(Json::parse(line));
        return events;
    }
    Json dump(const std::string& name, const std::string& file) { return Json::parse(readAll(m_dir / name / file)); }
    // The run folders left in m_dir/tmp.
    std::vector<std::string> runFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / "tmp")) {
            const std::string n = entry.path().filename().string();
            if (n.rfind("quimbletoft-data-", 0) == 0) names.push_back(n);
        }
        return names;
    }
    fs::path m_dir;
    bool m_missingAllowed = false;
};

// A player started in the background, for signals.
class Background {
public:
    Background(const fs::path& dir, const fs::path& script) : m_dir(dir) {
        // Everything the child needs is made before the fork.
        const std::string tmp = "TMPDIR=" + (dir / "tmp").string();
        const std::string errPath = (dir / "bg.stderr").string();
        const std::string scriptArg = script.string(), out = (dir / "bg").string(),
                          traceArg = (dir / "bg" / "trace.jsonl").string();
        const char* argv[] = {QT_PLAYER_EXE, "--headless",     "--script", scriptArg.c_str(), "--out", out.c_str(),
                              "--trace",     traceArg.c_str(), nullptr};
        std::vector<const char*> env;
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.push_back(*e);
        }
        env.push_back(tmp.c_str());
        env.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            ::execve(QT_PLAYER_EXE, const_cast<char* const*>(argv), const_cast<char* const*>(env.data()));
            ::_exit(127);
        }
    }
    ~Background() {
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    // Waits until the condition holds; false after a minute (the machine may be busy).
    static bool waitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 1200; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits for the run to end; its raw wait status, or -1 when it goes on for a minute.
    int wait() {
        int raw = -1;
        if (!waitFor([&] { return ::waitpid(m_pid, &raw, WNOHANG) == m_pid; })) return -1;
        m_waited = true;
        return raw;
    }
    // Whether the main menu has started (its scene is in the trace).
    bool onTheMainMenu() const {
        return readAll(m_dir / "bg" / "trace.jsonl").find("\"HelloWorld\"") != std::string::npos;
    }

private:
    fs::path m_dir;
    pid_t m_pid = -1;
    bool m_waited = false;
};

// From the splash to the main menu with its settings panel open, then to the pet selection.
const char* kJourney =
    "frames 3\n"
    "shot splash.png\n"
    "tap 538 203          # the splash's play button\n"
    "frames 30\n"
    "dump menu.json\n"
    "tap 80 160           # open the settings panel\n"
    "wait 1.2\n"
    "shot panel.png\n"
    "background\n"
    "frames 5\n"
    "foreground\n"
    "java ScaleMyView 90\n"
    "wait 0.6\n"
    "gl-lost\n"
    "frames 2\n"
    "back\n"
    "frames 4\n"
    "tap 518 350          # the play sprite\n"
    "wait 1\n"
    "shot pets.png\n"
    "dump pets.json\n";

TEST_F(PlayerRun, BadLineStopsWithItsNumberAndStatus2) {
    const RunResult r = run("bad", "frames 2\nshot a.png\ntap 10\nframes 2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3: 'tap' takes 2 numbers (X Y), got 1 argument"), std::string::npos) << r.err;
    // Nothing of the script ran.
    EXPECT_FALSE(fs::exists(m_dir / "bad" / "a.png"));
}

TEST_F(PlayerRun, SameScriptSameBytes) {
    const RunResult first = run("first", kJourney);
    ASSERT_EQ(first.status, 0) << first.err;
    const RunResult second = run("second", kJourney);
    ASSERT_EQ(second.status, 0) << second.err;
    for (const char* file : {"trace.jsonl", "splash.png", "panel.png", "pets.png", "menu.json", "pets.json"}) {
        SCOPED_TRACE(file);
        const std::string a = readAll(m_dir / "first" / file);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == readAll(m_dir / "second" / file));
    }
}

TEST_F(PlayerRun, TraceLinesHaveTheirShape) {
    const RunResult r = run("journey", kJourney);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> events = trace("journey");
    ASSERT_FALSE(events.empty());
    const std::set<std::string> kinds = {"log",  "java",    "audio",      "scene",       "defaults",
                                         "file", "missing", "messageBox", "notification"};
    const std::map<std::string, std::vector<std::string>> fields = {
        {"log", {"text"}},
        {"java", {"class", "method", "signature", "args", "found"}},
        {"scene", {"op", "scene", "transition", "duration", "backwards"}},
        {"defaults", {"key", "value"}},
        {"file", {"path", "ok"}},
        {"missing", {"name"}},
    };
    uint64_t lastFrame = 0;
    std::vector<std::string> scenes;
    for (const Json& e : events) {
        SCOPED_TRACE(e.dump());
        auto it = e.begin();
        ASSERT_EQ(it.key(), "frame");
        ASSERT_EQ((++it).key(), "kind");
        const uint64_t frame = e["frame"].get<uint64_t>();
        EXPECT_GE(frame, lastFrame);
        lastFrame = frame;
        const std::string kind = e["kind"];
        EXPECT_TRUE(kinds.count(kind));
        if (auto f = fields.find(kind); f != fields.end()) {
            for (const std::string& key : f->second) EXPECT_TRUE(e.contains(key)) << key;
        }
        if (kind == "java") {
            EXPECT_TRUE(e["args"].is_array());
            EXPECT_TRUE(e["found"].is_boolean());
        }
        if (kind == "audio") {
            const std::set<std::string> ops = {"play",          "stop",        "stopAll",   "preload",
                                               "effectsVolume", "musicVolume", "playMusic", "resumeMusic"};
            EXPECT_TRUE(ops.count(e["op"].get<std::string>()));
        }
        if (kind == "scene") scenes.push_back(e["op"].get<std::string>() + " " + e["scene"].get<std::string>());
    }
    EXPECT_LE(lastFrame, 207u);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0], "run SplashActivity");
    EXPECT_EQ(scenes[1], "replace HelloWorld");
    EXPECT_EQ(scenes.back(), "replace level_sel");
}

TEST_F(PlayerRun, DumpHasItsShape) {
    const RunResult r = run("journey", kJourney);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json menu = dump("journey", "menu.json");
    std::vector<std::string> keys;
    for (const auto& item : menu.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "scene", "animating", "globals", "defaults", "audio", "root"}));
    EXPECT_EQ(menu["frame"], 33);
    EXPECT_EQ(menu["scene"], "HelloWorld");
    EXPECT_EQ(menu["animating"], true);
    const Json& g = menu["globals"];
    for (const char* name : {"sound_On_Off", "Level_Maintain", "cat_dressup_background", "cat_dressup_dress",
                             "cat_dressup_sunglass", "cat_dressup_toy", "cat_dressup_scaf", "cat_dressup_hat",
                             "cat_dressup_shoes", "ScalePixels", "deviceCheck"}) {
        EXPECT_TRUE(g[name].is_number()) << name;
    }
    for (const char* name : {"Character_HairStyle", "Character_HairColor", "Character_HairRotate",
                             "Character_HairScaleX", "Character_HairScaleY"}) {
        EXPECT_EQ(g[name].size(), 95u) << name;
    }
    EXPECT_EQ(g["sound_On_Off"], 1);
    EXPECT_EQ(g["ScalePixels"], 100.0);
    EXPECT_EQ(menu["defaults"]["Scale_Ratio"], 1.0);
    EXPECT_EQ(menu["defaults"]["Ad_Gravity_Bottom"], true);
    EXPECT_EQ(menu["audio"]["music"], "jungle_instrument.mp3");
    EXPECT_EQ(menu["audio"]["musicVolume"].get<double>(), 1.0);
    EXPECT_EQ(menu["root"]["type"], "Scene");
    EXPECT_EQ(menu["root"]["children"][0]["type"], "HelloWorld");

    // The view-scale call kept its number plus one for the next call.
    const Json pets = dump("journey", "pets.json");
    // Frames run: the five frames in the background do not count, the frame loop was stopped.
    EXPECT_EQ(pets["frame"], 3 + 30 + 72 + 36 + 2 + 4 + 60);
    EXPECT_EQ(pets["scene"], "level_sel");
    EXPECT_EQ(pets["globals"]["ScalePixels"], 91.0);
}

TEST_F(PlayerRun, ShareIsCopiedIntoTheGallery) {
    // Find where the share button ends up when the panel is open.
    const std::string toPanel = "frames 2\ntap 538 203\nframes 30\ntap 80 160\nwait 1.2\n";
    ASSERT_EQ(run("look", toPanel + "dump panel.json\n").status, 0);
    const Json panel = dump("look", "panel.json");
    const Json* share = nullptr;
    std::function<void(const Json&)> find = [&](const Json& n) {
        if (n["type"] == "MenuItemImage" && n["tag"] == 1003) share = &n;
        for (const Json& c : n["children"]) find(c);
    };
    find(panel["root"]);
    ASSERT_NE(share, nullptr);
    const Json& box = (*share)["worldBox"];
    const double x = box[0].get<double>() + box[2].get<double>() / 2;
    const double y = box[1].get<double>() + box[3].get<double>() / 2;

    const RunResult r = run("share", toPanel + "tap " + std::to_string(x) + " " + std::to_string(y) + "\nframes 5\n");
    ASSERT_EQ(r.status, 0) << r.err;
    bool called = false;
    std::string copied;
    for (const Json& e : trace("share")) {
        if (e["kind"] == "java" && e["method"] == "SaveImageAndroidJNI") {
            called = true;
            EXPECT_EQ(e["found"], true);
            EXPECT_EQ(e["args"], Json::array({"Image_Save.png"}));
        }
        if (e["kind"] == "file" && e["ok"] == true && e["path"].get<std::string>().rfind("Quimbletoft-", 0) == 0) {
            copied = e["path"];
        }
    }
    EXPECT_TRUE(called);
    // Headless runs name photos after the virtual clock, which starts at 2000-01-01 00:00:00.
    EXPECT_EQ(copied, "Quimbletoft-20000101-000001.png");
    const engine::Image photo = engine::loadPng((m_dir / "share" / "gallery" / copied).string());
    EXPECT_EQ(photo.width, 1024);
    EXPECT_EQ(photo.height, 768);
}

TEST_F(PlayerRun, TheTourRuns) {
    const RunResult r = runFile("tour", QT_TOUR_SCRIPT);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> seen;
    for (const Json& e : trace("tour")) {
        if (e["kind"] == "scene") seen.insert(e["scene"].get<std::string>());
    }
    for (const char* screen : {"SplashActivity", "HelloWorld", "level_sel"}) EXPECT_TRUE(seen.count(screen)) << screen;
    EXPECT_FALSE(fs::is_empty(m_dir / "tour"));
}

TEST_F(PlayerRun, AMissingPictureIsReported) {
    // The check every run makes has teeth: an asset folder without the splash's play button.
    const fs::path assets = m_dir / "assets";
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(player::builtAssetDir())) {
        if (entry.path().filename() != "play_portrait.png") {
            fs::create_symlink(entry.path(), assets / entry.path().filename());
        }
    }
    m_missingAllowed = true;
    const RunResult r = run("missing", "frames 3\n", "--assets " + quoted(assets.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> missing;
    for (const Json& e : trace("missing")) {
        if (e["kind"] == "missing") missing.push_back(e["name"]);
    }
    EXPECT_EQ(missing, std::vector<std::string>{"play_portrait.png"});
}

TEST_F(PlayerRun, AScriptThatCannotBeReadIsOneLineAndStatus1) {
    fs::create_directories(m_dir / "folder");
    const struct {
        fs::path script;
        const char* why;
    } cases[] = {
        {m_dir / "folder", "Is a directory"},
        {"/proc/self/mem", "Input/output error"},  // reading its first page fails with EIO
        {m_dir / "none.txt", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = runFile("unread", c.script);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quimbletoft: cannot read the script " + c.script.string() + ": " + c.why + "\n");
    }
}

TEST_F(PlayerRun, TraceAndDataThatCannotBeWrittenAreRefusedUpFront) {
    std::ofstream(m_dir / "file") << "a file, not a folder\n";
    const std::string file = (m_dir / "file").string();
    const struct {
        std::string options;
        std::string line;  // the last line of stderr
    } cases[] = {
        {"--trace /dev/full", "quimbletoft: " + (m_dir / "up.txt").string() +
                                  ": frame 0: cannot write the trace file /dev/full: No space left on device"},
        {"--trace " + quoted(m_dir.string()), "quimbletoft: cannot write the trace file " + m_dir.string()},
        {"--data " + quoted(file), "quimbletoft: cannot use " + file + " as the data folder: Not a directory"},
        {"--data " + quoted(file + "/data"),
         "quimbletoft: cannot use " + file + "/data as the data folder: Not a directory"},
        {"--data /dev/null", "quimbletoft: cannot use /dev/null as the data folder: Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        fs::remove_all(m_dir / "up");
        const RunResult r = run("up", "shot first.png\n", c.options);
        EXPECT_EQ(r.status, 1);
        ASSERT_FALSE(r.err.empty());
        const size_t start = r.err.rfind('\n', r.err.size() - 2);
        EXPECT_EQ(r.err.substr(start == std::string::npos ? 0 : start + 1), c.line + "\n");
        // Nothing of the script ran, and the temporary folder is gone.
        EXPECT_FALSE(fs::exists(m_dir / "up" / "first.png"));
        EXPECT_TRUE(runFolders().empty());
    }
}

TEST_F(PlayerRun, ATraceThatFailsLaterEndsTheRunWithStatus1) {
    // Files may grow to a few KiB only, and a write past that fails (EFBIG) rather than ending
    // the process. Standard error goes through a pipe, which the limit does not touch.
    const std::string command =
        "trap '' XFSZ; ulimit -f 6; export TMPDIR=" + quoted((m_dir / "tmp").string()) + "; exec " +
        quoted(QT_PLAYER_EXE) + " --headless --script " +
        quoted(writeScript("late", "frames 2\ntap 538 203\nwait 600\nshot never.png\n").string()) + " --out " +
        quoted((m_dir / "late").string()) + " --trace " + quoted((m_dir / "late" / "trace.jsonl").string()) +
        " 2>&1 >/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) err.append(buffer, n);
    const int raw = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(err, m,
                                  std::regex("quimbletoft: .*late.txt: frame ([0-9]+): cannot write the trace file .*"
                                             "trace.jsonl: File too large\n$")))
        << err;
    // It ended at the frame of the failed write, not at the end of the script.
    const int frame = std::stoi(m[1]);
    EXPECT_GT(frame, 2);
    EXPECT_LT(frame, 2 + 36000);
    EXPECT_FALSE(fs::exists(m_dir / "late" / "never.png"));
    EXPECT_TRUE(runFolders().empty());
}

TEST_F(PlayerRun, AStopSignalEndsTheRunCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(m_dir / "bg");
        Background run(m_dir, writeScript("long", "frames 2\ntap 538 203\nwait 3600\n"));
        ASSERT_TRUE(Background::waitFor([&] { return run.onTheMainMenu(); }));
        ASSERT_EQ(::kill(run.pid(), signal), 0);
        const int raw = run.wait();
        ASSERT_NE(raw, -1) << "the run went on after the signal";
        // Ended as by the signal, so the shell reports 128 + its number.
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal) << raw;
        const std::string err = readAll(m_dir / "bg.stderr");
        EXPECT_TRUE(
            std::regex_search(err, std::regex(std::string("quimbletoft: .*long.txt: stopped by ") +
                                              (signal == SIGTERM ? "SIGTERM" : "SIGINT") + " at frame [0-9]+\n$")))
            << err;
        // The trace is whole lines to its end, and the temporary folder is gone.
        const std::string trace = readAll(m_dir / "bg" / "trace.jsonl");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        for (const Json& e : PlayerRun::trace("bg")) EXPECT_TRUE(e.contains("frame"));
        EXPECT_TRUE(runFolders().empty());
    }
}

TEST_F(PlayerRun, AKilledRunsFolderIsRemovedByTheNextRun) {
    const fs::path other = m_dir / "tmp" / "quimbletoft-data-keep";  // not a run folder's name
    fs::create_directories(other);
    {
        Background killed(m_dir, writeScript("long", "frames 2\ntap 538 203\nwait 3600\n"));
        ASSERT_TRUE(Background::waitFor([&] { return killed.onTheMainMenu(); }));
        ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
        ASSERT_NE(killed.wait(), -1);
    }
    const std::vector<std::string> left = runFolders();
    ASSERT_EQ(left.size(), 2u);  // the killed run's folder, and ours
    const RunResult r = run("next", "frames 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(runFolders(), std::vector<std::string>{"quimbletoft-data-keep"});
}

}  // namespace
