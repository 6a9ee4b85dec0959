// The quimbletoft program run headless on the real game: a bad script stops with status 2
// and its line number, one script run twice gives the same bytes, the trace and the dump
// have their documented shape, a share ends up in the gallery, and the shipped tour runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/image.h"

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

class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("qt-run-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }
    // Runs the player headless on a script, with every output under m_dir/<name>.
    RunResult run(const std::string& name, const std::string& script) {
        const fs::path scriptPath = m_dir / (name + ".txt");
        std::ofstream(scriptPath) << script;
        return runFile(name, scriptPath);
    }
    RunResult runFile(const std::string& name, const fs::path& scriptPath) {
        const fs::path out = m_dir / name;
        const fs::path errPath = m_dir / (name + ".stderr");
        const std::string command = std::string("'") + QT_PLAYER_EXE + "' --headless --script '" +
                                    scriptPath.string() + "' --out '" + out.string() + "' --trace '" +
                                    (out / "trace.jsonl").string() + "' 2>'" + errPath.string() + "'";
        RunResult r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = readAll(errPath);
        return r;
    }
    std::vector<Json> trace(const std::string& name) {
        std::vector<Json> events;
        std::ifstream in(m_dir / name / "trace.jsonl");
        std::string line;
        while (std::getline(in, line)) events.push_back(Json::parse(line));
        return events;
    }
    Json dump(const std::string& name, const std::string& file) {
        return Json::parse(readAll(m_dir / name / file));
    }
    fs::path m_dir;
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
    const std::set<std::string> kinds = {"log", "java", "audio", "scene", "defaults", "file", "missing",
                                         "messageBox", "notification"};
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
            const std::set<std::string> ops = {"play", "stop", "stopAll", "preload", "effectsVolume",
                                               "musicVolume", "playMusic", "resumeMusic"};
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
                             "cat_dressup_sunglass", "cat_dressup_toy", "cat_dressup_scaf", "cat_dressup_shoes",
                             "ScalePixels", "deviceCheck"}) {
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

}  // namespace
