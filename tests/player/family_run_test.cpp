// The quimbletoft program as a family meets it, on the real game: --mute starts with the
// sound button off; a gallery that cannot take a picture says so once and overwrites
// nothing; unfinished copies of a stopped player are cleared at the start; no display stops
// at once; the window keeps the terminal quiet, with the game's lines in the log file.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

#include "player_process.h"

namespace playertest {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr double kRunSeconds = 120;  // far above any run here, even under the sanitizers

// From the splash to the main menu with its settings panel open.
const char* kToOpenPanel =
    "frames 2\n"
    "tap 538 203\n"
    "frames 30\n"
    "tap 80 160\n"
    "wait 1.2\n";

class FamilyRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-family-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_dir);
    }
    // Runs the player headless; every output under m_dir/<name>.
    Exit headless(const std::string& name, const std::string& script, std::vector<std::string> extra = {},
                  const std::vector<std::string>& prefix = {}) {
        std::ofstream(m_dir / (name + ".txt")) << script;
        std::vector<std::string> argv = prefix;
        argv.insert(argv.end(), {QT_PLAYER_EXE, "--headless", "--script", (m_dir / (name + ".txt")).string(), "--out",
                                 (m_dir / name).string(), "--trace", (m_dir / name / "trace.jsonl").string()});
        argv.insert(argv.end(), extra.begin(), extra.end());
        Process p(argv, {}, m_dir / name);
        const Exit e = p.wait(kRunSeconds);
        m_err = p.err();
        return e;
    }
    std::vector<Json> trace(const std::string& name) {
        std::vector<Json> events;
        for (const std::string& line : linesOf(readText(m_dir / name / "trace.jsonl")))
            events.push_back(Json::parse(line));
        return events;
    }
    Json dump(const std::string& name, const std::string& file) { return Json::parse(readText(m_dir / name / file)); }
    static const Json* findNode(const Json& node, const std::string& name) {
        if (node["name"] == name) return &node;
        for (const Json& child : node["children"]) {
            if (const Json* found = findNode(child, name)) return found;
        }
        return nullptr;
    }
    // "tap X Y" at the middle of a node of a dump.
    static std::string tapOn(const Json& dumped, const std::string& name) {
        const Json* node = findNode(dumped["root"], name);
        if (!node) return "# no " + name + "\n";
        const Json& box = (*node)["worldBox"];
        return "tap " + std::to_string(box[0].get<double>() + box[2].get<double>() / 2) + " " +
               std::to_string(box[1].get<double>() + box[3].get<double>() / 2) + "\n";
    }
    // The open settings panel, to find its buttons.
    Json openPanel() {
        EXPECT_EQ(headless("panel", std::string(kToOpenPanel) + "dump panel.json\n").status, 0) << m_err;
        return dump("panel", "panel.json");
    }
    static std::vector<std::string> logsWith(const std::vector<Json>& events, const std::string& text) {
        std::vector<std::string> lines;
        for (const Json& e : events) {
            if (e["kind"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos)
                lines.push_back(e["text"]);
        }
        return lines;
    }

    fs::path m_dir;
    std::string m_err;
};

TEST_F(FamilyRun, MuteStartsAsIfTheSoundButtonHadBeenPressed) {
    const Json panel = openPanel();
    const std::string script =
        std::string(kToOpenPanel) + "dump muted.json\n" + tapOn(panel, "soundButton") + "frames 2\ndump on.json\n";
    ASSERT_EQ(headless("mute", script, {"--mute"}).status, 0) << m_err;

    // Off from the start: the flag, both volumes, and the button's picture, even after the
    // splash's play button started the music.
    const Json muted = dump("mute", "muted.json");
    EXPECT_EQ(muted["globals"]["sound_On_Off"], 0);
    EXPECT_EQ(muted["audio"]["musicVolume"], 0.0);
    EXPECT_EQ(muted["audio"]["effectsVolume"], 0.0);
    EXPECT_EQ(muted["audio"]["music"], "jungle_instrument.mp3");
    ASSERT_NE(findNode(muted["root"], "soundButton"), nullptr);
    EXPECT_EQ((*findNode(muted["root"], "soundButton"))["picture"], "soundoff.png");

    // The button still works for the session.
    const Json on = dump("mute", "on.json");
    EXPECT_EQ(on["globals"]["sound_On_Off"], 1);
    EXPECT_EQ(on["audio"]["musicVolume"], 1.0);
    EXPECT_EQ(on["audio"]["effectsVolume"], 1.0);
    EXPECT_EQ((*findNode(on["root"], "soundButton"))["picture"], "soundon.png");

    // No volume above 0 reached the sound before the button was pressed.
    std::vector<double> volumes;
    for (const Json& e : trace("mute")) {
        if (e["kind"] == "audio" && (e["op"] == "musicVolume" || e["op"] == "effectsVolume"))
            volumes.push_back(e["value"]);
    }
    ASSERT_EQ(volumes.size(), 5u);  // start: 2, the splash's play: 1, the button: 2
    EXPECT_EQ(volumes, (std::vector<double>{0, 0, 0, 10, 10}));
}

// True when every folder above `path` lets any user pass through it.
bool everyoneCanReach(const fs::path& path) {
    for (fs::path dir = fs::absolute(path).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
        if (dir == dir.root_path()) break;
    }
    return true;
}

TEST_F(FamilyRun, AGalleryThatCannotTakeThePictureSaysSoOnceAndOverwritesNothing) {
    const std::string share = std::string(kToOpenPanel) + tapOn(openPanel(), "shareButton") + "frames 5\n";
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool fileInItsPlace;
    };
    for (const Case c : {Case{"file", true}, Case{"unwritable", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path run = m_dir / c.name;
        const fs::path gallery = run / "Pictures";
        fs::create_directories(run / "data");
        std::vector<std::string> prefix;
        if (c.fileInItsPlace) {
            std::ofstream(gallery) << "not a folder";
        } else {
            fs::create_directories(gallery);
            std::ofstream(gallery / "Quimbletoft-20000101-000001.png") << "an older photo";
            if (root) {
                // Permissions do not stop root: play as nobody, whose gallery is root's. Nobody
                // must be able to reach the player, which a checkout in a private folder forbids.
                if (!everyoneCanReach(QT_PLAYER_EXE)) {
                    std::cout << "skipped: nobody cannot reach " << QT_PLAYER_EXE << "\n";
                    continue;
                }
                // The leak checker's tracer cannot stop an unprivileged process in every
                // container (it crashed in CI), so this one run goes without it; the same save
                // path is leak-checked by the other case.
                const char* asan = std::getenv("ASAN_OPTIONS");
                prefix = {"setpriv",
                          "--reuid=65534",
                          "--regid=65534",
                          "--clear-groups",
                          "env",
                          std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"};
                fs::permissions(run, fs::perms::all);
                fs::permissions(run / "data", fs::perms::all);
            } else {
                fs::permissions(gallery, fs::perms::owner_read | fs::perms::owner_exec);
            }
        }
        const Exit e =
            headless(c.name, share, {"--gallery", gallery.string(), "--data", (run / "data").string()}, prefix);
        fs::permissions(gallery, fs::perms::owner_all, fs::perm_options::add);
        ASSERT_EQ(e.status, 0) << m_err;  // the game runs on

        const std::vector<Json> events = trace(c.name);
        const std::vector<std::string> said = logsWith(events, "gallery");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(
            said[0].rfind("[desktop] could not save \"Image_Save.png\" to the gallery " + gallery.string() + "/", 0),
            0u)
            << said[0];
        if (c.fileInItsPlace) {
            EXPECT_EQ(readText(gallery), "not a folder");
        } else {
            EXPECT_EQ(readText(gallery / "Quimbletoft-20000101-000001.png"), "an older photo");
            EXPECT_EQ(std::distance(fs::directory_iterator(gallery), fs::directory_iterator()), 1);
        }
    }
}

TEST_F(FamilyRun, UnfinishedCopiesOfAStoppedPlayerAreClearedAtTheStart) {
    const fs::path gallery = m_dir / "gallery";
    fs::create_directories(gallery / ".Quimbletoft-folder");
    const std::vector<std::string> stale = {".Quimbletoft-a1B2c3", ".Quimbletoft-ZZZZZZ"};
    const std::vector<std::string> kept = {".Quimbletoft-abc12",
                                           ".Quimbletoft-abc1234",
                                           ".Quimbletoft-ab_c12",
                                           ".quimbletoft-abc123",
                                           "Quimbletoft-20240101-000000.png",
                                           ".Quimbletoft-busy99",
                                           ".Quimbletoft-folder",
                                           ".Quimbletoft-link99"};
    for (const std::string& name : stale) std::ofstream(gallery / name) << "half a photo";
    for (const std::string& name : kept) {
        if (!fs::exists(gallery / name)) std::ofstream(gallery / name) << "keep me";
    }
    fs::remove(gallery / ".Quimbletoft-link99");
    fs::create_symlink(gallery / "Quimbletoft-20240101-000000.png", gallery / ".Quimbletoft-link99");
    // A copy that another running player is still writing holds its lock.
    const int busy = ::open((gallery / ".Quimbletoft-busy99").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_EQ(headless("start", "frames 1\n", {"--gallery", gallery.string()}).status, 0) << m_err;
    ::close(busy);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(gallery / name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(gallery / name))) << name;
    EXPECT_EQ(
        logsWith(trace("start"), "unfinished copies"),
        (std::vector<std::string>{"[desktop] removed 2 unfinished copies that a stopped player left in the gallery " +
                                  gallery.string() + "/"}));
}

TEST_F(FamilyRun, NoDisplayStopsAtOnceWithOneLine) {
    const std::string line = "quimbletoft: no display found: run it from a desktop session, or use --headless";
    const std::pair<const char*, EnvChanges> cases[] = {
        {"nothing set",
         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}},
        {"a display nobody answers",
         {{"DISPLAY", ":975"}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}}},
    };
    for (const auto& [name, env] : cases) {
        SCOPED_TRACE(name);
        EnvChanges all = env;
        all["XDG_STATE_HOME"] = (m_dir / "state").string();
        all["XDG_CONFIG_HOME"] = (m_dir / "config").string();
        Process p({QT_PLAYER_EXE, "--data", (m_dir / "data").string()}, all, m_dir / "nodisplay");
        const Exit e = p.wait(30);
        EXPECT_FALSE(e.timedOut);
        EXPECT_EQ(e.status, 2);
        const std::vector<std::string> lines = linesOf(p.err());
        ASSERT_EQ(lines.size(), 1u) << p.err();
        EXPECT_EQ(lines[0].rfind(line, 0), 0u) << lines[0];
    }
}

// The window on SDL's offscreen driver, stopped as a session stops it (SIGTERM).
class WindowRun : public FamilyRun {
protected:
    void SetUp() override {
        FamilyRun::SetUp();
        fs::create_directories(m_dir / "config" / "quimbletoft");
    }
    EnvChanges environment() const {
        return {{"SDL_VIDEODRIVER", "offscreen"},
                // A sound card that is not there: ALSA has its say, the player plays on silently.
                {"SDL_AUDIODRIVER", "alsa"},
                {"AUDIODEV", "quimbletoft_test_no_such_device"},
                {"XDG_STATE_HOME", (m_dir / "state").string()},
                {"XDG_CONFIG_HOME", (m_dir / "config").string()},
                {"XDG_PICTURES_DIR", (m_dir / "pictures").string()},
                {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
    }
    fs::path logFile() const { return m_dir / "state" / "quimbletoft" / "quimbletoft.log"; }
    // Plays until the splash is up, then stops the player. Returns its standard error.
    std::string play(std::vector<std::string> extra) {
        std::vector<std::string> argv = {QT_PLAYER_EXE, "--data", (m_dir / "data").string(), "--trace",
                                         (m_dir / "window" / "trace.jsonl").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const fs::path trace = m_dir / "window" / "trace.jsonl";
        fs::remove(trace);
        Process p(argv, environment(), m_dir / "window");
        EXPECT_TRUE(
            waitFor([&] { return readText(trace).find("hideMore") != std::string::npos || !p.running(); }, kRunSeconds))
            << "the splash never came";
        p.signal(SIGTERM);
        const Exit e = p.wait(kRunSeconds);
        EXPECT_EQ(e.status, 0) << p.err();
        return p.err();
    }
};

TEST_F(WindowRun, TheTerminalShowsOnlyThePlayersWarnings) {
    std::ofstream(m_dir / "config" / "quimbletoft" / "quimbletoft.conf")
        << "# for the children\nsound = off\nkiosk = sometimes\n";
    const std::string err = play({});
    const std::string conf = (m_dir / "config" / "quimbletoft" / "quimbletoft.conf").string();
    EXPECT_EQ(linesOf(err), (std::vector<std::string>{
                                "quimbletoft: " + conf + ":3: 'kiosk' takes yes or no, not 'sometimes'; line skipped",
                                "quimbletoft: no audio device: playing silently until one is found"}));

    // The log file has what the terminal did not: the game's lines and the sound library's.
    const std::string log = readText(logFile());
    for (const char* text : {"ALSA lib", "[desktop] hideMore", "[desktop] no audio device", "line skipped"}) {
        EXPECT_NE(log.find(text), std::string::npos) << text;
    }
    // "sound = off" started the game muted.
    std::vector<double> volumes;
    for (const Json& e : trace("window")) {
        if (e["kind"] == "audio" && e["op"].get<std::string>().find("Volume") != std::string::npos)
            volumes.push_back(e["value"]);
    }
    EXPECT_EQ(volumes, (std::vector<double>{0, 0}));
}

TEST_F(WindowRun, VerboseShowsTheGamesLinesToo) {
    const std::vector<std::string> lines = linesOf(play({"--verbose"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[desktop] hideMore: no promotion button on the desktop"),
              lines.end())
        << lines.size();
    // The log file keeps them as well, and a new run keeps the last one's log once.
    play({});
    EXPECT_NE(readText(logFile().string() + ".old").find("hideMore"), std::string::npos);
}

}  // namespace
}  // namespace playertest
