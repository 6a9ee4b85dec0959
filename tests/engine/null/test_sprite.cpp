#include <gtest/gtest.h>

#include <fstream>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/trace.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

class Recorder : public TraceSink {
public:
    void onEvent(const TraceEvent& e) override { events.push_back(e); }
    int count(const std::string& kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const TraceEvent& e) { return e.kind == kind; }));
    }
    std::vector<TraceEvent> events;
};

class SpriteTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setTraceSink(&recorder);
        setLogToStderr(false);
        makePicture("small.png", 20, 10);
        makePicture("big.png", 80, 40);
    }
    void TearDown() override {
        setTraceSink(nullptr);
        setLogToStderr(true);
        EngineFixture::TearDown();
    }
    Recorder recorder;
};

}  // namespace

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteAndOneReport) {
    auto s = Sprite::create("nowhere.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->contentSize(), (Size{0, 0}));
    EXPECT_EQ(s->pictureName(), "");
    EXPECT_EQ(s->boundingBox().width, 0.0f);
    Sprite::create("nowhere.png");
    EXPECT_EQ(recorder.count("missing"), 1);
    EXPECT_EQ(recorder.count("log"), 1);
}

TEST_F(SpriteTest, ReplacingThePictureKeepsPlaceAndDisplayedRectangle) {
    auto s = Sprite::create("small.png");
    s->setPosition(100, 50);
    s->setAnchorPoint({0.5f, 0.0f});
    s->setRotation(30);
    s->setScale(2.0f, 3.0f);
    const Rect before = s->boundingBox();
    s->setPicture("big.png");
    EXPECT_EQ(s->pictureName(), "big.png");
    EXPECT_EQ(s->textureRect(), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(s->boundingBox(), before);
    EXPECT_EQ(s->position(), (Vec2{100, 50}));
    EXPECT_FLOAT_EQ(s->rotation(), 30);
    // A missing replacement leaves nothing to show but keeps the box, so hit tests stay put.
    s->setPicture("nowhere.png");
    EXPECT_EQ(s->pictureName(), "");
    EXPECT_EQ(s->boundingBox(), before);
}

TEST_F(SpriteTest, EmptySpriteTakesTheSizeOfItsFirstRealPicture) {
    auto s = Sprite::create("nowhere.png");
    s->setPicture("small.png");
    EXPECT_EQ(s->contentSize(), (Size{20, 10}));
}

TEST_F(SpriteTest, TextureCacheDropsOnlyWhatNoSpriteHolds) {
    TextureCache& cache = Director::instance().textureCache();
    auto keep = Sprite::create("small.png");
    { auto gone = Sprite::create("big.png"); }
    EXPECT_EQ(cache.size(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.find("small.png"));
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(keep->pictureName(), "small.png");  // sprites keep what they hold
    EXPECT_NE(cache.addImage("small.png"), keep->texture());
}

TEST_F(SpriteTest, RenderTextureSavesIntoTheWritableFolderAndReportsTheFile) {
    setWritablePath(m_dir.string());
    auto rt = RenderTexture::create(64, 32);
    rt->beginWithClear({0, 0, 0, 1});
    rt->end();
    EXPECT_TRUE(rt->saveToFile("shot.png"));
    const Image back = loadPng((m_dir / "shot.png").string());
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 32);
    // A writable "folder" that is really a file: the save fails, even for root.
    { std::ofstream(m_dir / "blocker") << "x"; }
    setWritablePath((m_dir / "blocker").string());
    EXPECT_FALSE(rt->saveToFile("shot.png"));
    int files = 0;
    for (const auto& e : recorder.events)
        if (e.kind == "file") ++files;
    EXPECT_EQ(files, 2);
}
