// Whole journeys through the screens, played by the headless runner from scripts
// and read back from its trace, dumps, shots and writable folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <engine/files.h>
#include <engine/image.h>

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qt-game-script-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Plays a script; the writable folder is dir/data, outputs and the trace go to dir/out.
    // A missing picture or sound fails the test.
    void play(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string("'") + QT_PLAYER_EXE + "' --headless --script '" +
                                    (dir / "script.txt").string() + "' --data '" + (dir / "data").string() +
                                    "' --gallery '" + (dir / "gallery").string() + "' --out '" +
                                    (dir / "out").string() + "' --trace '" + (dir / "trace.jsonl").string() + "' 2>'" +
                                    (dir / "stderr.txt").string() + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read(dir / "stderr.txt");
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
        // Every picture and sound the journey asked for was there.
        for (const Json& e : ofKind("missing")) ADD_FAILURE() << "missing asset: " << e.dump();
    }
    static std::string read(const fs::path& p) {
        std::string out;
        engine::readFile(p.string(), out);
        return out;
    }
    Json dump(const std::string& name) const { return Json::parse(read(dir / "out" / name)); }

    std::vector<Json> ofKind(const std::string& kind) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }
    std::vector<std::string> javaMethods(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& e : ofKind("java"))
            if (e["method"] == method)
                out.push_back(e["args"].empty() ? std::string() : e["args"][0].get<std::string>());
        return out;
    }
    // Index of the first event matching, or -1.
    long indexOf(const std::string& kind, const std::string& key, const std::string& value) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i]["kind"] == kind && events[i].contains(key) && events[i][key] == value)
                return static_cast<long>(i);
        return -1;
    }
    static const Json* findNode(const Json& node, const std::string& name) {
        if (node.contains("name") && node["name"] == name) return &node;
        for (const auto& child : node["children"])
            if (const Json* found = findNode(child, name)) return found;
        return nullptr;
    }
    // Width of a picture of the built assets.
    static float pictureWidth(const char* name) {
        return static_cast<float>(engine::loadPng(std::string(QT_TEST_ASSET_DIR) + name).width);
    }
    // Where the panel's sound and share buttons stand once the panel is open.
    static std::string openButton(int k, const char* picture) {
        const float x = 80 + static_cast<float>(k) * (pictureWidth(picture) * 0.8f + 15);
        return std::to_string(x) + " 160";
    }

    fs::path dir;
    std::vector<Json> events;
};

const char* kToMenu =
    "frames 2\n"
    "tap 538 203\n"  // the splash's play button
    "frames 2\n";

TEST_F(ScriptRun, StartWritesBothDefaultsOverWhatWasStored) {
    std::ofstream(dir / "data" / "UserDefault.txt") << "Ad_Gravity_Bottom\tbool\tfalse\nScale_Ratio\tfloat\t0.5\n";
    play("frames 1\ndump start.json\n");
    const Json d = dump("start.json");
    EXPECT_EQ(d["scene"], "SplashActivity");
    EXPECT_EQ(d["defaults"]["Scale_Ratio"], 1.0);
    EXPECT_EQ(d["defaults"]["Ad_Gravity_Bottom"], true);
    EXPECT_EQ(d["root"]["scaleY"], 1.0);
    EXPECT_EQ(d["root"]["anchor"], Json::array({0.5, 1.0}));
}

TEST_F(ScriptRun, ViewScaleIsCarriedToEveryLaterScreen) {
    play(
        "frames 1\n"
        "java ScaleMyView 90\n"
        "java ScaleMyView 90\n"
        "wait 0.6\n"
        "dump splash.json\n"
        "tap 538 248\n"  // the play button as seen through the squeeze: 768 - (768 - 203) x 0.92
        "frames 1\n"
        "dump menu.json\n"
        "down 518 350\n"
        "frames 1\n"
        "dump turn.json\n"
        "wait 0.6\n"
        "dump pets.json\n"
        "back\n"
        "wait 0.6\n"
        "dump menu2.json\n");
    EXPECT_NEAR(dump("splash.json")["root"]["scaleY"].get<double>(), 0.92, 1e-6);
    const std::vector<std::pair<std::string, std::string>> screens = {{"menu.json", "HelloWorld"},
                                                                      {"turn.json", "transition"},
                                                                      {"pets.json", "level_sel"},
                                                                      {"menu2.json", "HelloWorld"}};
    for (const auto& [file, scene] : screens) {
        SCOPED_TRACE(file);
        const Json d = dump(file);
        EXPECT_EQ(d["scene"], scene);
        EXPECT_NEAR(d["root"]["scaleY"].get<double>(), 0.92, 1e-6);
        EXPECT_EQ(d["defaults"]["Scale_Ratio"].get<double>(), d["root"]["scaleY"].get<double>());
    }
}

TEST_F(ScriptRun, PanelIsLockedForOneSecondAndReversesAtOnce) {
    const std::string sound = openButton(1, "soundon.png");
    play(std::string(kToMenu) +
         "tap 80 160\n"  // open
         "wait 0.5\n"
         "tap " +
         sound +
         "\n"  // still locked: nothing
         "dump locked.json\n"
         "wait 0.6\n"
         "tap " +
         sound +
         "\n"  // open and unlocked: sound off
         "dump toggled.json\n"
         "tap 80 160\n"  // close
         "wait 0.3\n"
         "tap 80 160\n"  // open again from where the buttons are
         "wait 0.3\n"
         "tap 80 160\n"  // and close again before the unlock
         "wait 1.5\n"
         "dump closed.json\n");
    EXPECT_EQ(dump("locked.json")["globals"]["sound_On_Off"], 1);
    EXPECT_EQ(dump("toggled.json")["globals"]["sound_On_Off"], 0);
    const Json closed = dump("closed.json");
    for (const char* name : {"soundButton", "shareButton"}) {
        SCOPED_TRACE(name);
        const Json* button = findNode(closed["root"], name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ((*button)["x"], 80);
        EXPECT_EQ((*button)["y"], -110);
        EXPECT_EQ((*button)["enabled"], false);
    }
}

TEST_F(ScriptRun, SoundOffSurvivesBackgroundAndForeground) {
    play(std::string(kToMenu) + "tap 80 160\nwait 1.1\ntap " + openButton(1, "soundon.png") +
         "\n"
         "dump off.json\n"
         "background\nframes 3\nforeground\nframes 3\n"
         "dump back.json\n");
    for (const char* file : {"off.json", "back.json"}) {
        SCOPED_TRACE(file);
        const Json d = dump(file);
        EXPECT_EQ(d["globals"]["sound_On_Off"], 0);
        EXPECT_EQ(d["audio"]["effectsVolume"], 0.0);
        EXPECT_EQ(d["audio"]["musicVolume"], 0.0);
    }
    // Neither lifecycle handler touched the volumes.
    int volumeChanges = 0;
    for (const auto& e : ofKind("audio")) volumeChanges += e["op"] == "musicVolume" || e["op"] == "effectsVolume";
    EXPECT_EQ(volumeChanges, 1 + 2);  // the splash's music volume, then the toggle's two
}

TEST_F(ScriptRun, SharedPictureHasNeitherThePlaySpriteNorThePanel) {
    play(std::string(kToMenu) +
         "tap 80 160\nwait 1.1\nframes 1\n"
         "tap " +
         openButton(2, "share.png") +
         "\n"
         "shot screen.png\n"  // the last frame drawn, the one the capture was taken after
         "wait 0.6\n");
    const long saved = indexOf("file", "path", "Image_Save.png");
    ASSERT_NE(saved, -1);
    EXPECT_EQ(events[static_cast<size_t>(saved)]["ok"], true);
    EXPECT_EQ(javaMethods("SaveImageAndroidJNI"), (std::vector<std::string>{"Image_Save.png"}));
    EXPECT_GT(indexOf("java", "method", "SaveImageAndroidJNI"), saved);

    const engine::Image picture = engine::loadPng((dir / "data" / "Image_Save.png").string());
    const engine::Image screen = engine::loadPng((dir / "out" / "screen.png").string());
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(screen.width, 1024);
    // Count pixels whose colour differs, inside and outside the play sprite and the panel.
    auto differs = [&](int x, int y) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(picture.at(x, y)[c] - screen.at(x, y)[c]) > 8) return true;
        return false;
    };
    const engine::Image play = engine::loadPng(std::string(QT_TEST_ASSET_DIR) + "start.png");
    const engine::Image panel = engine::loadPng(std::string(QT_TEST_ASSET_DIR) + "setting.png");
    // Pixel rows count from the top; the design's y from the bottom.
    auto inPlay = [&](int x, int y) {
        return std::fabs(static_cast<float>(x) - 518) <= play.width / 2.0f + 1 &&
               std::fabs(static_cast<float>(768 - y) - 350) <= play.height / 2.0f + 1;
    };
    auto inPanel = [&](int x, int y) {
        return x <= 80 + 2 * (pictureWidth("share.png") * 0.8f + 15) + panel.width &&
               std::fabs(static_cast<float>(768 - y) - 160) <= panel.height / 2.0f + 1;
    };
    int playDiff = 0, panelDiff = 0, elsewhere = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (!differs(x, y)) continue;
            if (inPlay(x, y))
                ++playDiff;
            else if (inPanel(x, y))
                ++panelDiff;
            else
                ++elsewhere;
        }
    EXPECT_GT(playDiff, 200);
    EXPECT_GT(panelDiff, 200);
    EXPECT_LT(elsewhere, 50);
}

TEST_F(ScriptRun, AnalyticsFollowTheVisitsInOrder) {
    play(std::string(kToMenu) + "down 518 350\nwait 0.6\nback\nwait 0.6\n");
    EXPECT_EQ(javaMethods("sendScreen"),
              (std::vector<std::string>{"Quimbletoft_HelloWorld", "Quimbletoft_level_sel", "Quimbletoft_HelloWorld"}));
    // The tracker is set once, before any screen is reported.
    EXPECT_EQ(javaMethods("setTrackerWithTrackingId").size(), 1u);
    EXPECT_LT(indexOf("java", "method", "setTrackerWithTrackingId"), indexOf("java", "method", "sendScreen"));
}

TEST_F(ScriptRun, BackKeys) {
    play(
        "frames 2\nback\nframes 1\n"               // splash: the activity is asked, nothing moves
        "tap 538 203\nframes 2\nback\nframes 1\n"  // main menu: the same, with its log lines
        "dump menu.json\n"
        "down 518 350\nwait 0.6\nback\nwait 0.6\n"  // pet selection: back to the main menu
        "dump end.json\n");
    EXPECT_EQ(javaMethods("getInstance").size(), 2u);
    EXPECT_EQ(dump("menu.json")["scene"], "HelloWorld");
    EXPECT_EQ(dump("end.json")["scene"], "HelloWorld");
    std::vector<std::string> switches;
    for (const auto& e : ofKind("scene"))
        switches.push_back(e["scene"].get<std::string>() + "/" + e["transition"].get<std::string>());
    EXPECT_EQ(switches, (std::vector<std::string>{"SplashActivity/none", "HelloWorld/none", "level_sel/pageTurn",
                                                  "HelloWorld/pageTurn"}));
    int opened = 0, clicked = 0;
    for (const auto& e : ofKind("log")) {
        opened += e["text"] == "Open Web View......";
        clicked += e["text"] == "Back Key Click";
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(clicked, 2);
}

// The bath example plays both baths with every tool: no picture or sound is missing, the
// dumps carry the bath's state by member name, and the back key leaves nothing playing.
TEST_F(ScriptRun, BathExamplePlaysBothBathsWithEveryTool) {
    std::string script;
    ASSERT_TRUE(engine::readFile(QT_BATH_SCRIPT, script));
    play(script);
    EXPECT_TRUE(ofKind("missing").empty());
    std::vector<std::string> switches;
    for (const auto& e : ofKind("scene")) switches.push_back(e["scene"].get<std::string>());
    EXPECT_EQ(switches, (std::vector<std::string>{"SplashActivity", "HelloWorld", "level_sel", "Level3_Dog_Bath",
                                                  "level_sel", "Level4_Cat_Bath", "level_sel"}));

    const Json creamed = dump("07-penguin-cream.json");
    const Json& bath = creamed["root"]["children"][0];
    ASSERT_TRUE(bath.contains("state"));
    EXPECT_EQ(bath["state"]["creamMode"], true);
    EXPECT_EQ(bath["state"]["creamKind"], 1);
    EXPECT_EQ(bath["state"]["dirtCreamed"], 1);
    EXPECT_EQ(bath["state"]["towelRubCount"], 0);  // the towel dried the hair before
    const Json* patch = findNode(creamed["root"], "foamPatches[1]");
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ((*patch)["opacity"], 0);  // the creams clear the foam
    EXPECT_EQ(findNode(creamed["root"], "paintCanvas")->value("z", -9), 3);

    const Json end = dump("21-pet-selection.json");
    EXPECT_EQ(end["scene"], "level_sel");
    EXPECT_TRUE(end["audio"]["effects"].empty());
}

// What the child rubbed into the bath's canvas survives the graphics context being lost
// while the game is in the background.
TEST_F(ScriptRun, RubbedCreamSurvivesALostGraphicsContext) {
    play(std::string(kToMenu) +
         "tap 518 350\nwait 0.7\ntap 710 420\nwait 0.8\n"  // the penguin's bath
         "tap 982 584\n"                                   // cream 1: the pet holds still
         "drag 450 200 760 200 40\ndrag 760 280 450 280 40\nframes 2\nshot before.png\n"
         "background\ngl-lost\nforeground\nframes 2\nshot after.png\n");
    const engine::Image before = engine::loadPng((dir / "out" / "before.png").string());
    const engine::Image after = engine::loadPng((dir / "out" / "after.png").string());
    ASSERT_EQ(before.width, 1024);
    ASSERT_EQ(after.width, 1024);
    int differing = 0;
    for (int y = 768 - 300; y < 768 - 180; ++y)
        for (int x = 450; x < 760; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(before.at(x, y)[c] - after.at(x, y)[c]) > 2) {
                    ++differing;
                    break;
                }
    EXPECT_EQ(differing, 0);
}

// A cream stroke to points far off the screen, as random play found them: the game stays
// small and quick, and the bath sees the points moved onto the border around the screen.
TEST_F(ScriptRun, CreamStrokeToAFarPointEndsNormally) {
    play(std::string(kToMenu) +
         "tap 518 350\nwait 0.7\ntap 710 420\nwait 0.8\n"  // the penguin's bath
         "tap 982 584\n"                                   // cream 1
         "down 500 300\nmove 3e9 300\nmove -2147483649 1e6\nmove 3.4e38 767.999\nframes 2\n"
         "up 3e9 300\nframes 2\nshot after.png\n");
    std::vector<std::string> ended;
    for (const Json& e : ofKind("log")) {
        const std::string text = e["text"];
        if (text.rfind("Ended --->", 0) == 0) ended.push_back(text);
    }
    ASSERT_EQ(ended.size(), 1u);  // the buttons' taps went to their menus
    EXPECT_EQ(ended[0], "Ended --->  X : 2048.000000  Y : 300.000000");
    EXPECT_EQ(engine::loadPng((dir / "out" / "after.png").string()).width, 1024);
}

// The salon example gives both pets a haircut through their bath's Saloon button: nothing is
// missing, the dumps carry the salon's state by member name, and the penguin's back key
// leads to the main menu.
TEST_F(ScriptRun, SalonExampleGivesBothPetsAHaircut) {
    std::string script;
    ASSERT_TRUE(engine::readFile(QT_SALON_SCRIPT, script));
    play(script);
    std::vector<std::string> switches;
    for (const auto& e : ofKind("scene")) switches.push_back(e["scene"].get<std::string>());
    EXPECT_TRUE(ofKind("missing").empty());
    EXPECT_EQ(switches, (std::vector<std::string>{"SplashActivity", "HelloWorld", "level_sel", "Level4_Cat_Bath",
                                                  "Level4_Cat_HairCut", "level_sel", "Level3_Dog_Bath", "santa_female",
                                                  "HelloWorld"}));

    const Json after = dump("04-panda-after.json");
    const Json& salon = after["root"]["children"][0];
    ASSERT_TRUE(salon.contains("state"));
    EXPECT_EQ(salon["state"]["combOn"], 1);
    const auto colours = salon["state"]["strandColor"].get<std::vector<int>>();
    const auto styles = salon["state"]["strandStyle"].get<std::vector<int>>();
    for (int c : {1, 9, 14}) EXPECT_NE(std::count(colours.begin(), colours.end(), c), 0) << "colour " << c;
    EXPECT_NE(std::count(styles.begin(), styles.end(), 1), 0);  // curls
    const Json* cut = findNode(after["root"], "hairSprite[80]");
    ASSERT_NE(cut, nullptr);
    EXPECT_LT((*cut)["scaleY"].get<double>(), 1.0);
    EXPECT_EQ(dump("06-penguin-after.json")["scene"], "santa_female");
}

}  // namespace

namespace {

// The example journey: both pets through bath, salon and dress-up, photos of both.
TEST_F(ScriptRun, TheJourneyPlaysTheWholeLoopForBothPets) {
    std::string script;
    ASSERT_TRUE(engine::readFile(QT_JOURNEY_SCRIPT, script));
    play(script);
    std::set<std::string> seen;
    for (const auto& e : ofKind("scene")) seen.insert(e["scene"].get<std::string>());
    for (const char* screen : {"SplashActivity", "HelloWorld", "level_sel", "Level3_Dog_Bath", "santa_female",
                               "Level3_Dog_DressUp", "Level4_Cat_Bath", "Level4_Cat_HairCut", "Level4_Cat_DressUp"})
        EXPECT_TRUE(seen.count(screen)) << screen;
    EXPECT_TRUE(ofKind("missing").empty()) << ofKind("missing").front().dump();

    // Two photos from the penguin's room and one from the panda's, each saved before it goes to
    // the gallery, which keeps them all.
    EXPECT_EQ(javaMethods("SaveImageToGallery"),
              (std::vector<std::string>{"Image_Save.png", "Image_Save.png", "Image_Save.png"}));
    EXPECT_LT(indexOf("file", "path", "Image_Save.png"), indexOf("java", "method", "SaveImageToGallery"));
    ASSERT_TRUE(fs::is_directory(dir / "gallery"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "gallery"), fs::directory_iterator()), 3);

    // The hairdo came from the salon; the items are on.
    const Json penguin = dump("penguin-06-dressed.json");
    EXPECT_EQ(penguin["globals"]["Level_Maintain"], 1);
    EXPECT_EQ(penguin["globals"]["cat_dressup_background"], 3);
    const Json* hat = findNode(penguin["root"], "hatSprite");
    ASSERT_NE(hat, nullptr);
    EXPECT_NE(penguin["globals"]["Character_HairColor"], Json(std::vector<int>(95, 0)));

    // Back from the salon, the panda wears all it had on before.
    const Json before = dump("panda-03-dressed.json");
    const Json back = dump("panda-05-back-from-the-salon.json");
    for (const char* worn : {"hatSprite", "scarfSprite"}) {
        const Json* was = findNode(before["root"], worn);
        const Json* is = findNode(back["root"], worn);
        ASSERT_TRUE(was != nullptr && is != nullptr) << worn;
        EXPECT_EQ((*is)["picture"], (*was)["picture"]) << worn;
    }
    // The glasses come back as their restored picture: pair 2, drawn the same.
    EXPECT_EQ((*findNode(before["root"], "glassesSprite"))["picture"], "santa_spec2.png");
    EXPECT_EQ((*findNode(back["root"], "glassesSprite"))["picture"], "sunglass2_character_ipad.png");
}

}  // namespace
