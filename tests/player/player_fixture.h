// A small stand-in for the game, for tests of the host side: a scene with one coloured
// square and a layer that records the touches and back keys it gets, started through the
// same hooks the real game fills.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/director.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "game_hooks.h"
#include "options.h"

namespace playertest {

using SeenTouch = std::pair<engine::TouchPhase, engine::Vec2>;

struct Seen {
    std::vector<SeenTouch> touches;  // design units
    int backKeys = 0;
    int rendererInits = 0;
    int backgrounds = 0;
    int foregrounds = 0;
    std::string scaleText;
};

class RecordingLayer : public engine::Layer {
public:
    explicit RecordingLayer(Seen& seen) : m_seen(seen) {}
    std::string_view typeName() const override { return "RecordingLayer"; }
    void onTouchesBegan(const std::vector<engine::Touch>& t) override { add(engine::TouchPhase::Began, t); }
    void onTouchesMoved(const std::vector<engine::Touch>& t) override { add(engine::TouchPhase::Moved, t); }
    void onTouchesEnded(const std::vector<engine::Touch>& t) override { add(engine::TouchPhase::Ended, t); }
    void onTouchesCancelled(const std::vector<engine::Touch>& t) override { add(engine::TouchPhase::Cancelled, t); }
    void keyBackClicked() override { ++m_seen.backKeys; }

private:
    void add(engine::TouchPhase phase, const std::vector<engine::Touch>& t) {
        for (const engine::Touch& touch : t) m_seen.touches.emplace_back(phase, touch.location);
    }
    Seen& m_seen;
};

// The touches the layer got are these, in this order, at these places (design units).
inline void expectTouches(const Seen& seen, const std::vector<SeenTouch>& expected) {
    ASSERT_EQ(seen.touches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen.touches[i].first, expected[i].first);
        EXPECT_NEAR(seen.touches[i].second.x, expected[i].second.x, 1e-3);
        EXPECT_NEAR(seen.touches[i].second.y, expected[i].second.y, 1e-3);
    }
}

// Hooks that start a scene with a red 100 x 100 square whose lower left corner is at
// (100, 50) in design units, over black.
inline player::GameHooks testHooks(Seen& seen) {
    player::GameHooks hooks;
    hooks.rendererInit = [&seen](int width, int height) {
        engine::Director& d = engine::Director::instance();
        if (++seen.rendererInits > 1) {
            d.recoverGraphics();
            return;
        }
        d.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        d.setDesignResolution({1024, 768}, engine::ResolutionPolicy::ExactFit);
        auto scene = engine::Scene::create();
        auto layer = std::make_shared<RecordingLayer>(seen);
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        auto square = engine::Sprite::create("red.png");
        square->setAnchorPoint({0, 0});
        square->setPosition(100, 50);
        layer->addChild(square);
        d.runWithScene(scene);
    };
    hooks.enterBackground = [&seen] {
        ++seen.backgrounds;
        engine::Director::instance().stopAnimation();
    };
    hooks.enterForeground = [&seen] {
        ++seen.foregrounds;
        engine::Director::instance().startAnimation();
    };
    hooks.scaleMyView = [&seen](const std::string& text) { seen.scaleText = text; };
    hooks.globals = [] { return nlohmann::ordered_json{{"test", true}}; };
    return hooks;
}

// A temporary folder with the asset "red.png", and options that keep every file in it; a
// test fails if its trace reports a missing asset.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("qt-player-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "assets");
        engine::Image red = engine::Image::blank(100, 100);
        for (size_t i = 0; i < red.pixels.size(); i += 4) {
            red.pixels[i] = 255;
            red.pixels[i + 3] = 255;
        }
        ASSERT_TRUE(engine::savePng(red, (m_dir / "assets" / "red.png").string()));
        m_options.assetDir = (m_dir / "assets").string();
        m_options.outDir = (m_dir / "out").string();
        m_options.dataDir = (m_dir / "data").string();
        m_options.galleryDir = (m_dir / "gallery").string();
        m_options.trace = (m_dir / "trace.jsonl").string();
        m_options.mute = true;
        // Nothing of a run lands in the real home folder: the log, config and pictures.
        ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", (m_dir / "pictures").c_str(), 1);
    }
    // Subclasses shut their host down first, so the trace is whole.
    void TearDown() override {
        // No picture or sound the run asked for was missing.
        std::ifstream trace(m_dir / "trace.jsonl");
        for (std::string line; std::getline(trace, line);) {
            const auto event = nlohmann::ordered_json::parse(line, nullptr, false);
            if (event.is_object() && event["kind"] == "missing") ADD_FAILURE() << "missing asset: " << line;
        }
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    player::Options m_options;
    Seen m_seen;
};

}  // namespace playertest
