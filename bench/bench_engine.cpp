// The engine's own work on a frame and on a touch, without drawing (the null backend):
//   a steady frame of 190 fluttering sprites (each turning to and fro without end) and a pet
//   playing a frame animation: the time of the director's step and draw walk, and the
//   allocations it makes (counted through this program's operator new);
//   touch dispatch: one move event on that screen standing still (the scene, a touch-enabled
//   layer, a menu of two buttons, the pet and 190 sprites), and with 2,000 more sprites.
// Run: ./bench_engine
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"

#include "alloc_count.h"

using qt_bench::g_allocations;

namespace {

using namespace engine;

// The director on the null backend and an asset folder of a few pictures, made once.
struct World {
    std::filesystem::path assets;
    World() {
        setLogToStderr(false);
        assets = std::filesystem::temp_directory_path() / ("qt_bench_engine_" + std::to_string(getpid()));
        std::filesystem::create_directories(assets);
        for (const char* name : {"strand.png", "pet_0.png", "pet_1.png", "pet_2.png", "button.png"})
            savePng(Image::blank(16, 16), (assets / name).string());
        setAssetRoot(assets.string() + "/");
        Director& d = Director::instance();
        d.setRenderer(createNullRenderer());
        d.setDesignResolution({1024, 768}, ResolutionPolicy::ExactFit);
        d.setFrameSize({1024, 768});
    }
    ~World() { std::filesystem::remove_all(assets); }
};

World& world() {
    static World w;
    return w;
}

class TouchLayer : public Layer {
public:
    TouchLayer() { setTouchEnabled(true); }
    void onTouchesMoved(const std::vector<Touch>& touches) override { moves += touches.size(); }
    size_t moves = 0;
};

// A salon-like screen: a touch-enabled layer holding a menu of two buttons, a pet playing
// its frames and `sprites` strands turning to and fro.
std::shared_ptr<TouchLayer> buildScreen(const ScenePtr& scene, int sprites, bool flutter) {
    auto layer = std::make_shared<TouchLayer>();
    layer->init();
    scene->addChild(layer);
    auto menu = Menu::create({MenuItemImage::create("button.png", "", [](MenuItem&) {}),
                              MenuItemImage::create("button.png", "", [](MenuItem&) {})});
    layer->addChild(menu, 5);
    auto pet = Sprite::create("pet_0.png");
    pet->setPosition(512, 384);
    layer->addChild(pet, 1);
    auto frames = Animation::create();
    for (const char* name : {"pet_0.png", "pet_1.png", "pet_2.png"}) frames->addSpriteFrameWithFileName(name);
    frames->setDelayPerUnit(0.1f);
    pet->runAction(repeatForever(animate(frames)));
    for (int i = 0; i < sprites; ++i) {
        auto strand = Sprite::create("strand.png");
        strand->setPosition(static_cast<float>(300 + i % 400), static_cast<float>(400 + (i * 7) % 300));
        layer->addChild(strand, 2);
        if (flutter) strand->runAction(repeatForever(sequence({rotateBy(0.15, 6.0f), rotateBy(0.15, -6.0f)})));
    }
    return layer;
}

size_t countNodes(const Node& n) {
    size_t count = 1;
    for (const auto& c : n.children()) count += countNodes(*c);
    return count;
}

void BM_SteadyFrame_190FlutteringSprites(benchmark::State& state) {
    world();
    Director& d = Director::instance();
    auto scene = Scene::create();
    buildScreen(scene, 190, true);
    d.runWithScene(scene);
    for (int i = 0; i < 60; ++i) d.mainLoop(1.0 / 60.0);  // warmed up
    const long before = g_allocations.load();
    for (auto _ : state) d.mainLoop(1.0 / 60.0);
    state.counters["nodes"] = static_cast<double>(countNodes(*scene));
    state.counters["allocs/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    d.reset();
}
BENCHMARK(BM_SteadyFrame_190FlutteringSprites)->Unit(benchmark::kMicrosecond);

void BM_TouchMove(benchmark::State& state) {
    world();
    Director& d = Director::instance();
    auto scene = Scene::create();
    auto layer = buildScreen(scene, 190, false);
    // Nodes that take no touch: leaves of the screen's layer.
    for (int i = 0; i < state.range(0); ++i) {
        auto extra = Sprite::create("strand.png");
        extra->setPosition(static_cast<float>(i % 1000), static_cast<float>(i % 700));
        layer->addChild(extra, 3);
    }
    d.runWithScene(scene);
    d.mainLoop(1.0 / 60.0);
    d.dispatchTouch(TouchPhase::Began, 1, {10, 10});
    const long before = g_allocations.load();
    for (auto _ : state) d.dispatchTouch(TouchPhase::Moved, 1, {20, 20});
    state.counters["allocs/event"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(countNodes(*scene));
    benchmark::DoNotOptimize(layer->moves);
    d.dispatchTouch(TouchPhase::Ended, 1, {20, 20});
    d.reset();
}
BENCHMARK(BM_TouchMove)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
