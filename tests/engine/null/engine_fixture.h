// A small world for engine tests: the null renderer, a temporary asset folder with a few
// plain pictures, and helpers to run a scene and step frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/process_state.h"
#include "engine/scene.h"

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60.0;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() / ("qt-engine-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        engine::setAssetRoot(m_dir.string() + "/");
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setSceneFraming(nullptr);
        d.setRenderer(engine::createNullRenderer());
        d.setDesignResolution({1024, 768}, engine::ResolutionPolicy::ExactFit);
        d.setFrameSize({1024, 768});
    }
    void TearDown() override {
        engine::resetProcessState();
        std::filesystem::remove_all(m_dir);
    }
    // Writes a plain picture of the given size into the asset folder.
    void makePicture(const std::string& name, int w, int h) {
        engine::Image img = engine::Image::blank(w, h);
        ASSERT_TRUE(engine::savePng(img, (m_dir / name).string()));
    }
    // Makes `scene` the running scene (after one frame).
    void run(engine::ScenePtr scene) {
        engine::Director::instance().runWithScene(std::move(scene));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::instance().mainLoop(kFrame);
    }

    std::filesystem::path m_dir;
};

// A running scene holding one plain node, for what happens to a node over frames.
class RunningNodeFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        node = engine::Node::create();
        scene->addChild(node);
        run(scene);
    }
    engine::ScenePtr scene;
    engine::NodePtr node;
};

}  // namespace enginetest
