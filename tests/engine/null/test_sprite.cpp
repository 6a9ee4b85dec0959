#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/actions.h"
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
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const TraceEvent& e) { return e.kind == kind; }));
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
    // ... and a picture still held is not read again: it comes back from its holder.
    const size_t decodes = cache.decodeCount();
    EXPECT_EQ(cache.addImage("small.png"), keep->texture());
    EXPECT_EQ(cache.decodeCount(), decodes);
}

// Purge after purge, each drops what was let go since the one before, also after purges that
// found nothing to drop and after the cache took a picture back from a sprite still holding it.
TEST_F(SpriteTest, EachPurgeDropsWhatWasLetGoSinceTheLast) {
    TextureCache& cache = Director::instance().textureCache();
    makePicture("third.png", 4, 4);
    auto small = Sprite::create("small.png");
    auto big = Sprite::create("big.png");
    auto third = Sprite::create("third.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 3u);
    big.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(cache.find("big.png"));
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 2u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.addImage("third.png"), third->texture());  // back from the sprite
    EXPECT_EQ(cache.size(), 1u);
    third.reset();
    small.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 0u);
}

// A press purges the textures nothing uses; the next press or move must not read again a
// picture still on screen, nor a frame of an animation still running, only what was let go.
TEST_F(SpriteTest, PurgeNeverDecodesAgainAPictureStillInUse) {
    for (const char* name : {"pet_0.png", "pet_1.png", "pet_2.png", "tool.png", "tool_on.png", "gone.png"})
        makePicture(name, 8, 8);
    TextureCache& cache = Director::instance().textureCache();
    const size_t start = cache.decodeCount();
    auto scene = Scene::create();
    auto pet = Sprite::create("pet_0.png");
    auto moods = Animation::create();
    for (const char* name : {"pet_0.png", "pet_1.png", "pet_2.png"}) moods->addSpriteFrameWithFileName(name);
    moods->setDelayPerUnit(0.1f);
    pet->runAction(repeatForever(animate(moods)));
    scene->addChild(pet);
    auto tool = Sprite::create("tool.png");
    scene->addChild(tool);
    Sprite::create("gone.png");  // shown once, let go
    run(scene);
    EXPECT_EQ(cache.decodeCount() - start, 5u);

    struct Step {
        const char* name;
        std::function<void(TextureCache&)> purge;
    };
    const Step steps[] = {
        {"unused textures dropped", [](TextureCache& c) { c.removeUnusedTextures(); }},
        {"every texture dropped from the cache", [](TextureCache& c) { c.removeAllTextures(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = cache.decodeCount();
        for (int press = 0; press < 20; ++press) {
            step.purge(cache);
            tool->setPicture(press % 2 == 0 ? "tool_on.png" : "tool.png");  // the press's own change
            pet->setPicture("pet_2.png");                                   // a frame of the running animation
            frames(3);
        }
        // Each press shows the tool picture that the press before let go: that one is read.
        EXPECT_EQ(cache.decodeCount() - before, 20u);
        const size_t settled = cache.decodeCount();
        for (int move = 0; move < 50; ++move) {
            step.purge(cache);
            Sprite::create("pet_1.png");
            Sprite::create(tool->pictureName());
            frames(1);
        }
        EXPECT_EQ(cache.decodeCount(), settled) << "a move read a picture still on screen again";
    }
    const size_t before = cache.decodeCount();
    Sprite::create("gone.png");
    EXPECT_EQ(cache.decodeCount(), before + 1) << "a picture let go is read again when asked for";
}

// Reading ahead changes when a picture is read, never what asking for it gives, logs or traces.
TEST_F(SpriteTest, PicturesReadAheadComeOutAsIfReadOnTheSpot) {
    makePicture("ahead.png", 12, 6);
    std::ofstream(m_dir / "damaged.png") << "not a picture";
    TextureCache& cache = Director::instance().textureCache();
    const size_t decodes = cache.decodeCount();
    const size_t readAhead = cache.decodedAheadCount();
    cache.decodeAhead({"ahead.png", "damaged.png", "nowhere.png", "ahead.png", ""});
    cache.finishDecodingAhead();
    EXPECT_EQ(cache.decodeCount(), decodes) << "nothing counts until it is asked for";

    const TexturePtr ahead = cache.addImage("ahead.png");
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->size(), (Size{12, 6}));
    for (const char* bad : {"damaged.png", "nowhere.png"}) {
        SCOPED_TRACE(bad);
        const size_t logs = recorder.count("log");
        EXPECT_EQ(cache.addImage(bad), nullptr);
        EXPECT_EQ(recorder.count("log"), static_cast<int>(logs) + 1);
    }
    EXPECT_EQ(recorder.count("missing"), 2);
    EXPECT_EQ(cache.decodeCount() - decodes, 3u);
    EXPECT_EQ(cache.decodedAheadCount() - readAhead, 3u);

    // What is cached or held is not read again, ahead or not.
    cache.decodeAhead({"ahead.png", "damaged.png"});
    EXPECT_EQ(cache.addImage("ahead.png"), ahead);
    EXPECT_EQ(cache.addImage("damaged.png"), nullptr);
    EXPECT_EQ(cache.decodeCount() - decodes, 3u);

    // A new list, or clearing the cache, forgets what was read ahead: the picture is read
    // again when asked for.
    makePicture("later.png", 4, 4);
    makePicture("other.png", 4, 4);
    struct Forget {
        const char* name;
        std::function<void(TextureCache&)> how;
    };
    const Forget ways[] = {
        {"a list without it", [](TextureCache& c) { c.decodeAhead({"other.png"}); }},
        {"the cache cleared", [](TextureCache& c) { c.removeAllTextures(); }},
    };
    for (const Forget& way : ways) {
        SCOPED_TRACE(way.name);
        cache.removeAllTextures();
        cache.decodeAhead({"later.png"});
        cache.finishDecodingAhead();
        way.how(cache);
        cache.finishDecodingAhead();
        const size_t before = cache.decodedAheadCount();
        const TexturePtr later = cache.addImage("later.png");
        ASSERT_TRUE(later);
        EXPECT_EQ(later->size(), (Size{4, 4}));
        EXPECT_EQ(cache.decodedAheadCount(), before);
    }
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
