// The particle emitter: the snow preset's life cycle, the size and place of the particles
// drawn, and that one emitter always plays out the same way.
#include "engine/particles.h"
#include "engine/sprite.h"
#include "gl_fixture.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;
using gltest::Rgba;

class ParticlesTest : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        makePicture("hair.png", 10, 20, {255, 255, 0, 255});
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        frames(1);
    }

    // The upright box around the pixels that are not black, or an empty rect.
    static Rect litBox(const Image& image) {
        int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.at(x, y);
                if (p[0] + p[1] + p[2] > 30) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        if (x1 < 0) return {};
        // In design units, origin bottom left.
        return {static_cast<float>(x0), static_cast<float>(image.height - 1 - y1), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
    }

    ScenePtr scene;
};

// The game's falling hair: one particle, at once, falling, gone within a few seconds, and
// then the emitter no longer runs every frame; its stop is counted once (the salon looks for
// landed hair only when the count moves).
TEST_F(ParticlesTest, SnowWithOneParticleFallsAndFinishes) {
    const uint64_t stopsBefore = ParticleSystem::stoppedCount();
    auto snow = ParticleSystem::createSnow(1);
    snow->setTexture(Director::instance().textureCache().addImage("hair.png"));
    snow->setPosition(160, 200);
    snow->setDuration(2);
    snow->setScale(2);
    scene->addChild(snow, 4);
    EXPECT_TRUE(snow->isScheduled("particles"));

    frames(1);
    EXPECT_EQ(snow->particleCount(), 1u);
    const Rect first = litBox(readWindow());
    ASSERT_GT(first.width, 0.0f) << "the first particle is drawn at once";

    frames(30);
    const Rect later = litBox(readWindow());
    ASSERT_GT(later.width, 0.0f);
    EXPECT_LT(later.y, first.y - 5) << "it falls";
    EXPECT_EQ(snow->particleCount(), 1u) << "one particle, never more";

    int framesLeft = 0;
    while (snow->isActive() && framesLeft < 6 * 60) {
        frames(1);
        ++framesLeft;
        EXPECT_LE(snow->particleCount(), 1u);
        if (snow->isActive()) {
            EXPECT_EQ(ParticleSystem::stoppedCount(), stopsBefore) << "not stopped yet";
        }
    }
    EXPECT_FALSE(snow->isActive());
    EXPECT_EQ(ParticleSystem::stoppedCount(), stopsBefore + 1);
    snow->update(0.5f);
    EXPECT_EQ(ParticleSystem::stoppedCount(), stopsBefore + 1) << "a stopped emitter stops once";
    EXPECT_EQ(snow->particleCount(), 0u);
    EXPECT_FALSE(snow->isScheduled("particles"));
    EXPECT_EQ(litBox(readWindow()).width, 0.0f);
}

// A particle is the texture's size when its size is -1, else its size wide with the texture's
// proportions; it sits in the emitter's coordinates, so it moves and scales with the node.
TEST_F(ParticlesTest, ParticlesAreSizedFromTheTextureAndFollowTheEmitter) {
    struct Case {
        const char* name;
        float startSize;
        float scale;
        Size expected;  // on screen
    };
    const Case cases[] = {
        {"texture size", -1.0f, 1.0f, {10, 20}},
        {"texture size scaled", -1.0f, 2.0f, {20, 40}},
        {"given size", 30.0f, 1.0f, {30, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSettings s;
        s.totalParticles = 1;
        s.life = 100.0f;
        s.lifeVar = 0.0f;
        s.speed = s.speedVar = 0.0f;
        s.gravity = {0, 0};
        s.startSize = c.startSize;
        s.startSizeVar = 0.0f;
        s.startColor = s.endColor = {1, 1, 1, 1};
        auto emitter = ParticleSystem::create(s);
        emitter->setTexture(Director::instance().textureCache().addImage("hair.png"));
        emitter->setPosition(100, 120);
        emitter->setScale(c.scale);
        scene->addChild(emitter);
        frames(1);
        Rect box = litBox(readWindow());
        EXPECT_NEAR(box.width, c.expected.width, 1.0f);
        EXPECT_NEAR(box.height, c.expected.height, 1.0f);
        EXPECT_NEAR(box.x + box.width / 2, 100, 1.0f);
        EXPECT_NEAR(box.y + box.height / 2, 120, 1.0f);

        emitter->setPosition(200, 60);
        frames(1);
        box = litBox(readWindow());
        EXPECT_NEAR(box.x + box.width / 2, 200, 1.0f);
        EXPECT_NEAR(box.y + box.height / 2, 60, 1.0f);
        emitter->removeFromParent();
    }
}

// Colours run from the start to the end colour over a particle's life.
TEST_F(ParticlesTest, ParticlesFadeTowardsTheEndColour) {
    ParticleSettings s;
    s.totalParticles = 1;
    s.life = 1.0f;
    s.lifeVar = 0.0f;
    s.speed = s.speedVar = 0.0f;
    s.gravity = {0, 0};
    s.startSize = -1.0f;
    s.startColor = {1, 1, 1, 1};
    s.endColor = {1, 1, 1, 0};
    auto emitter = ParticleSystem::create(s);
    emitter->setTexture(Director::instance().textureCache().addImage("hair.png"));
    emitter->setPosition(100, 100);
    scene->addChild(emitter);
    frames(1);
    EXPECT_TRUE(near(readWindow(), 100, 100, {255, 255, 0, 255}, "particle_fade", 8));
    frames(30);
    EXPECT_TRUE(near(readWindow(), 100, 100, {128, 128, 0, 255}, "particle_fade", 8));
}

// Each emitter has its own fixed-seed random numbers: two runs of one set-up draw the same.
TEST_F(ParticlesTest, EmittersAreDeterministic) {
    const auto run = [&] {
        ParticleSettings s;
        s.totalParticles = 20;
        s.emissionRate = 40;
        s.speed = 60;
        s.speedVar = 30;
        s.angleVar = 180;
        s.positionVar = {20, 20};
        s.startSize = 6;
        s.startSizeVar = 3;
        auto emitter = ParticleSystem::create(s);
        emitter->setTexture(Director::instance().textureCache().addImage("hair.png"));
        emitter->setPosition(160, 120);
        scene->addChild(emitter);
        frames(40);
        Image image = readWindow();
        emitter->removeFromParent();
        return image;
    };
    const Image a = run();
    const Image b = run();
    EXPECT_GT(litBox(a).width, 20.0f);
    EXPECT_TRUE(a.pixels == b.pixels);
}

// An emitter started over after it has finished, off the scene and back (as the salon keeps
// its falling hair), plays frame by frame exactly as a new emitter does.
TEST_F(ParticlesTest, AnEmitterStartedOverPlaysAsANewOne) {
    const auto play = [&](const ParticleSystemPtr& snow) {
        snow->setTexture(Director::instance().textureCache().addImage("hair.png"));
        snow->setPosition(160, 200);
        snow->setDuration(0.5f);
        scene->addChild(snow, 4);
        std::vector<std::vector<uint8_t>> shots;
        for (int f = 0; f < 50; ++f) {  // longer than the last particle's life
            frames(5);
            shots.push_back(readWindow().pixels);
        }
        EXPECT_FALSE(snow->isActive()) << "it has finished";
        snow->removeFromParent();
        return shots;
    };
    const auto fresh = [] {
        auto snow = ParticleSystem::createSnow(3);
        snow->setGravity({5, -30});
        return snow;
    };
    const std::vector<std::vector<uint8_t>> first = play(fresh());
    auto reused = fresh();
    play(reused);
    reused->resetSystem();
    EXPECT_TRUE(first == play(reused));
}

}  // namespace
