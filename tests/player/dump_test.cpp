// The dump: the running scene as a tree with every field of each node, and the engine's
// state around it, checked on a small scene of known geometry with the null renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dump.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/user_defaults.h"

namespace player {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A layer with known state, holding a number, a flag, a point and a list. Its typeName() is what
// the dump shows as the node's type and, when it is the running scene's layer, as the scene's
// name.
class PetRoom : public engine::Layer {
public:
    std::string_view typeName() const override { return "PetRoom"; }
    engine::StateValue describeState() const override {
        engine::StateValue state = engine::StateValue::object();
        state.set("towelCount", 200).set("creamFlag", true).set("touchPoint", engine::Vec2{12.5f, 40});
        // Lists entries 1 to 3 under their own indexes. Index 0 is outside that range, so it
        // appears as null and not as the 0 stored there: [null,7,8,9].
        state.set("foamPatches", engine::indexedList(patches, 1, 3));
        return state;
    }
    int patches[4] = {0, 7, 8, 9};
};

// Does not override describeState(), so its node must have no "state" key at all.
class BareLayer : public engine::Layer {};

// Sets up the engine's shared objects (director, audio, user defaults, paths) anew for each test,
// on a temporary folder that holds two pictures.
class DumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("qt-dump-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "data");
        engine::setAssetRoot(m_dir.string() + "/");
        engine::setWritablePath((m_dir / "data").string() + "/");
        // Must follow setWritablePath, so that the defaults are read from the new folder. A key
        // left from an earlier test would break DefaultsAreSortedByKey, which compares the whole
        // list of keys.
        engine::UserDefaults::instance().reload();
        // The sizes of the two pictures are the base of the box checks below: 40 x 20 for the pet,
        // 30 x 30 for the button.
        ASSERT_TRUE(engine::savePng(engine::Image::blank(40, 20), (m_dir / "pet.png").string()));
        ASSERT_TRUE(engine::savePng(engine::Image::blank(30, 30), (m_dir / "button.png").string()));
        engine::setAudio(engine::createNullAudio());
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setRenderer(engine::createNullRenderer());
        d.setDesignResolution({1024, 768}, engine::ResolutionPolicy::ExactFit);
        // The same size as the design resolution, so nothing is stretched and positions can be
        // worked out directly in 1024 x 768.
        d.setFrameSize({1024, 768});
    }
    void TearDown() override {
        engine::Director::instance().reset();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(DumpTest, ScreenStateIsWrittenByMemberName) {
    auto scene = engine::Scene::create();
    auto room = std::make_shared<PetRoom>();
    room->init();
    scene->addChild(room);
    auto bare = std::make_shared<BareLayer>();
    bare->init();
    room->addChild(bare);
    // Dumps the node tree directly; the director is not running this scene.
    const Json dump = dumpNode(*scene);
    const Json& state = dump["children"][0]["state"];
    // An ordered_json compares its keys in sequence, so this checks the order of the set() calls
    // as well as the values.
    EXPECT_EQ(state,
              Json::parse(R"({"towelCount":200,"creamFlag":true,"touchPoint":[12.5,40],"foamPatches":[null,7,8,9]})"));
    EXPECT_FALSE(dump["children"][0]["children"][0].contains("state"));  // a layer that keeps none
}

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// given dump and is valid only as long as that dump lives.
const Json* childNamed(const Json& node, const std::string& name) {
    for (const Json& c : node["children"]) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

TEST_F(DumpTest, EveryNodeCarriesItsFields) {
    auto scene = engine::Scene::create();
    auto layer = std::make_shared<PetRoom>();
    layer->init();
    // The offset makes the children's worldBox differ from their box, by 10 in x and nothing in y.
    layer->setPosition(10, 0);
    scene->addChild(layer);

    auto pet = engine::Sprite::create("pet.png");
    pet->setName("petSprite");
    pet->setPosition(100, 200);
    pet->setScale(2.0f, 1.0f);
    pet->setRotation(90);
    pet->setOpacity(128);
    layer->addChild(pet, 3, 42);
    // A running action, so that "animating" is true and the pet's "actions" is 1.
    pet->runAction(engine::repeatForever(engine::rotateBy(100.0, 1.0f)));

    // There is no such file, so this sprite has no picture. It shares z 3 with the pet, which
    // leaves "order" to tell the two apart.
    auto empty = engine::Sprite::create("no_such_picture.png");
    empty->setName("hairSprite[17]");
    empty->setPosition(100, 200);
    empty->setVisible(false);
    layer->addChild(empty, 3);

    auto item = engine::MenuItemImage::create("button.png", "button.png", [](engine::MenuItem&) {});
    item->setName("soundItem");
    item->setEnabled(false);
    auto menu = engine::Menu::create({item});
    layer->addChild(menu, 5);

    engine::UserDefaults::instance().setFloat("Scale_Ratio", 0.92f);
    engine::UserDefaults::instance().setBool("Ad_Gravity_Bottom", true);
    // The id is kept because the dump must list this effect under the same one.
    const unsigned id = engine::audio().playEffect("splash.mp3", true);

    engine::Director::instance().runWithScene(scene);
    // Exactly one turn of the main loop, which is why "frame" is 1 below.
    engine::Director::instance().mainLoop(1.0 / 60.0);

    // The object passed in comes back under "globals"; the rest is gathered from the engine.
    const Json dump = dumpState(Json{{"sound_On_Off", 1}});
    std::vector<std::string> keys;
    for (const auto& item2 : dump.items()) keys.push_back(item2.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "scene", "animating", "globals", "defaults", "audio", "root"}));
    EXPECT_EQ(dump["frame"], 1);
    // The name of the layer inside the scene; the root node's own type is still "Scene".
    EXPECT_EQ(dump["scene"], "PetRoom");
    EXPECT_EQ(dump["animating"], true);
    EXPECT_EQ(dump["globals"]["sound_On_Off"], 1);
    // Compared as text, because 0.92f widened to a double would print as 0.9200000166893005.
    EXPECT_EQ(dump["defaults"]["Scale_Ratio"].dump(), "0.92");
    EXPECT_EQ(dump["defaults"]["Ad_Gravity_Bottom"], true);
    EXPECT_EQ(dump["audio"]["music"], nullptr);
    EXPECT_EQ(dump["audio"]["musicPlaying"], false);
    ASSERT_EQ(dump["audio"]["effects"].size(), 1u);
    EXPECT_EQ(dump["audio"]["effects"][0], (Json{{"id", id}, {"name", "splash.mp3"}, {"loop", true}}));

    const Json& root = dump["root"];
    EXPECT_EQ(root["type"], "Scene");
    ASSERT_EQ(root["children"].size(), 1u);
    const Json& room = root["children"][0];
    EXPECT_EQ(room["type"], "PetRoom");
    EXPECT_EQ(room["picture"], nullptr);
    EXPECT_FALSE(room.contains("enabled"));

    const Json* petJson = childNamed(room, "petSprite");
    ASSERT_NE(petJson, nullptr);
    std::vector<std::string> nodeKeys;
    for (const auto& it : petJson->items()) nodeKeys.push_back(it.key());
    EXPECT_EQ(nodeKeys, (std::vector<std::string>{"type", "name", "picture", "x", "y", "anchor", "scaleX", "scaleY",
                                                  "rotation", "z", "order", "opacity", "visible", "tag", "box",
                                                  "worldBox", "actions", "children"}));
    const Json& p = *petJson;
    EXPECT_EQ(p["type"], "Sprite");
    EXPECT_EQ(p["picture"], "pet.png");
    EXPECT_EQ(p["x"], 100.0);
    EXPECT_EQ(p["y"], 200.0);
    EXPECT_EQ(p["anchor"], Json::array({0.5, 0.5}));
    EXPECT_EQ(p["scaleX"], 2.0);
    EXPECT_EQ(p["scaleY"], 1.0);
    EXPECT_EQ(p["z"], 3);
    EXPECT_EQ(p["order"], 0);  // added before the empty sprite of equal z
    EXPECT_EQ(p["opacity"], 128);
    EXPECT_EQ(p["visible"], true);
    EXPECT_EQ(p["tag"], 42);
    EXPECT_EQ(p["actions"], 1);
    // 80 x 20 after scaling, turned a quarter (a little more after one frame of the turn):
    // about 20 wide and 80 high around (100, 200); the world box is 10 further right.
    EXPECT_NEAR(p["box"][0].get<double>(), 90.0, 2.0);
    // A box is left, bottom, width, height. With a height of about 80 around y 200, the bottom is
    // near 200 - 40 = 160.
    EXPECT_NEAR(p["box"][1].get<double>(), 160.0, 2.0);
    EXPECT_NEAR(p["box"][3].get<double>(), 80.0, 2.0);
    // The slight turn moves both boxes alike and cancels out in the difference, so the tolerance
    // can be far tighter than above.
    EXPECT_NEAR(p["worldBox"][0].get<double>() - p["box"][0].get<double>(), 10.0, 1e-3);
    EXPECT_NEAR(p["worldBox"][1].get<double>(), p["box"][1].get<double>(), 1e-3);

    const Json* emptyJson = childNamed(room, "hairSprite[17]");
    ASSERT_NE(emptyJson, nullptr);
    EXPECT_EQ((*emptyJson)["picture"], nullptr);
    EXPECT_EQ((*emptyJson)["visible"], false);
    EXPECT_EQ((*emptyJson)["order"], 1);
    // Without a picture the size is zero, and the box shrinks to the sprite's position.
    EXPECT_EQ((*emptyJson)["box"], Json::array({100.0, 200.0, 0.0, 0.0}));

    // The menu was given no name, so it is found by its type.
    const Json* menuJson = nullptr;
    for (const Json& c : room["children"]) {
        if (c["type"] == "Menu") menuJson = &c;
    }
    ASSERT_NE(menuJson, nullptr);
    ASSERT_EQ((*menuJson)["children"].size(), 1u);
    const Json& itemJson = (*menuJson)["children"][0];
    EXPECT_EQ(itemJson["type"], "MenuItemImage");
    EXPECT_EQ(itemJson["name"], "soundItem");
    EXPECT_EQ(itemJson["picture"], "button.png");
    EXPECT_EQ(itemJson["enabled"], false);
    // The item sits at the menu's centre, in the middle of the screen.
    EXPECT_EQ(itemJson["worldBox"], Json::array({10.0 + 512.0 - 15.0, 384.0 - 15.0, 30.0, 30.0}));
}

TEST_F(DumpTest, DefaultsAreSortedByKey) {
    engine::UserDefaults& defaults = engine::UserDefaults::instance();
    std::vector<std::string> keys;
    // 7919 and 3000 have no common factor, so the 3000 keys are all different: i = 1, 2, 3 give
    // key1919, key838, key2757.
    for (int i = 0; i < 3000; ++i) {
        // Set in an order that is neither sorted nor reversed.
        const std::string key = "key" + std::to_string((i * 7919) % 3000);
        // Odd i store a flag, true when i % 4 is 1, so 5 gives true and 3 gives false. Even i
        // store quarters, which a float holds exactly: 2 gives 0.5.
        if (i % 2) {
            defaults.setBool(key, i % 4 == 1);
        } else {
            defaults.setFloat(key, static_cast<float>(i) / 4);
        }
        keys.push_back(key);
    }
    // Sorted as text, not by number, so "key10" comes before "key2".
    std::sort(keys.begin(), keys.end());
    const Json dump = dumpEngineState();
    std::vector<std::string> dumped;
    for (const auto& item : dump["defaults"].items()) dumped.push_back(item.key());
    EXPECT_EQ(dumped, keys);
    EXPECT_EQ(dump["defaults"]["key" + std::to_string((3 * 7919) % 3000)], false);
    EXPECT_EQ(dump["defaults"]["key" + std::to_string((5 * 7919) % 3000)], true);
    EXPECT_EQ(dump["defaults"]["key" + std::to_string((2 * 7919) % 3000)], 0.5);
}

// SetUp resets the director and no scene is run, so both entries must be present and null.
TEST_F(DumpTest, NoSceneYet) {
    const Json dump = dumpState(Json::object());
    EXPECT_EQ(dump["scene"], nullptr);
    EXPECT_EQ(dump["root"], nullptr);
}

}  // namespace
}  // namespace player
