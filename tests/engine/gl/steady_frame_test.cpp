// A steady frame allocates nothing: the GL backend's recorded vertices, indices and commands
// keep their capacity from one frame to the next, and so do the director's walks over the
// tree and each node's walk over its actions and timers. Counted through the global
// operator new of this test program (the GL driver's own allocations are C mallocs and are
// not counted).
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "gl_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using gltest::GlTest;
using gltest::rectQuad;

class SteadyFrameTest : public GlTest {
protected:
    // A frame like a busy screen: runs of quads of several textures, a mesh, a render target
    // pass with a colour mask, and a change of blend factors.
    void frame() {
        beginFrame();
        for (int i = 0; i < 300; ++i) {
            const auto quad = rectQuad(static_cast<float>(i % 100), static_cast<float>(i % 80), 8, 8);
            renderer->drawQuads(textures[static_cast<size_t>(i / 30)].get(), quad, {});
        }
        renderer->drawMesh(textures[0].get(), mesh, meshIndices, {});
        renderer->beginTarget(*target, std::nullopt);
        renderer->setColorMask({false, false, false, true});
        renderer->drawQuads(textures[1].get(), rectQuad(4, 4, 16, 16),
                            {engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha});
        renderer->setColorMask({});
        renderer->endTarget();
        renderer->drawQuads(&target->texture(), rectQuad(0, 0, 32, 32), {});
        renderer->endFrame();
    }

    std::vector<std::unique_ptr<engine::GpuTexture>> textures;
    std::unique_ptr<engine::GpuRenderTarget> target;
    std::vector<engine::Vertex> mesh;
    std::vector<uint16_t> meshIndices;
};

TEST_F(SteadyFrameTest, SteadyFramesAllocateNothing) {
    for (int i = 0; i < 10; ++i)
        textures.push_back(renderer->createTexture(gltest::solidImage(4, 4, {i * 20, 0, 0, 255})));
    target = renderer->createRenderTarget(32, 32);
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i)
            mesh.push_back(
                {static_cast<float>(i * 4), static_cast<float>(j * 4), i / 8.0f, j / 8.0f, 255, 255, 255, 255});
    for (uint16_t j = 0; j < 8; ++j)
        for (uint16_t i = 0; i < 8; ++i) {
            const auto a = static_cast<uint16_t>(j * 9 + i);
            meshIndices.insert(meshIndices.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 9),
                                                   static_cast<uint16_t>(a + 9), static_cast<uint16_t>(a + 1),
                                                   static_cast<uint16_t>(a + 10)});
        }

    frame();
    frame();  // warmed up: every array has reached its size
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 5; ++i) frame();
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(renderer->stats().quads, 302u);
    EXPECT_EQ(renderer->stats().drawCalls, 13u);  // ten texture runs, the mesh, the stamp, the target shown
}

// A screen like the salon with the dryer on: 190 strands fluttering without end, the pet
// playing its frames, a timer, a menu, and a finger moving over a touch-enabled layer.
class MovesCountingLayer : public engine::Layer {
public:
    MovesCountingLayer() { setTouchEnabled(true); }
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override {
        moves += static_cast<int>(touches.size());
    }
    int moves = 0;
};

class SteadySceneTest : public gltest::GlSceneTest {};

TEST_F(SteadySceneTest, FlutteringScreenWithAMovingFingerAllocatesNothing) {
    using namespace engine;
    makePicture("strand.png", 4, 30, {90, 60, 30, 255});
    makePicture("button.png", 20, 20, {255, 255, 0, 255});
    for (int i = 0; i < 3; ++i) makePicture("pet_" + std::to_string(i) + ".png", 60, 80, {i * 80, 200, 200, 255});
    auto scene = Scene::create();
    auto layer = std::make_shared<MovesCountingLayer>();
    layer->init();
    scene->addChild(layer);
    auto pet = Sprite::create("pet_0.png");
    pet->setPosition(160, 100);
    layer->addChild(pet, 1);
    auto frames = Animation::create();
    for (int i = 0; i < 3; ++i) frames->addSpriteFrameWithFileName("pet_" + std::to_string(i) + ".png");
    frames->setDelayPerUnit(0.1f);
    pet->runAction(repeatForever(animate(frames)));
    SpritePtr strand;
    for (int i = 0; i < 190; ++i) {
        strand = Sprite::create("strand.png");
        strand->setAnchorPoint({0.5f, 0.0f});
        strand->setPosition(static_cast<float>(100 + i % 120), static_cast<float>(120 + (i * 7) % 40));
        layer->addChild(strand, 2);
        strand->runAction(repeatForever(sequence({rotateBy(0.15, 6.0f), rotateBy(0.15, -6.0f)})));
    }
    int ticks = 0;
    layer->schedule("tick", 0.5f, [&ticks](float) { ++ticks; });
    layer->addChild(Menu::create({MenuItemImage::create("button.png", "", [](MenuItem&) {})}), 3);
    Director& d = Director::instance();
    d.runWithScene(scene);
    d.mainLoop(kFrame);
    d.queueTouch(TouchPhase::Began, 1, {10, 10});
    const auto frame = [&](int i) {
        d.queueTouch(TouchPhase::Moved, 1, {10.0f + static_cast<float>(i % 50), 10});
        d.mainLoop(kFrame);
    };
    for (int i = 0; i < 60; ++i) frame(i);  // warmed up
    const float angleBefore = strand->rotation();

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) frame(i);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(layer->moves, 180);
    EXPECT_EQ(ticks, 6);
    EXPECT_NE(strand->rotation(), angleBefore) << "the strands flutter";
    EXPECT_GE(d.renderer().stats().quads, 192u);
}

}  // namespace
