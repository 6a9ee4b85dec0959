// The dress-up room on the GL ES 2 backend, with the generated assets, on an offscreen window
// of 1024 x 768:
//   building the penguin's room with a carried hairdo and restored items (120 thumbnails,
//   190 strands), with its pictures already in the texture cache, with those of the salon it
//   comes from (with and without the room's own pictures read ahead while the salon was open),
//   and with an empty cache;
//   one frame of the room, the 60 Hz budget it is measured against;
//   the photo as the camera button takes it, and its parts: drawing its nodes (background, pet,
//   190 strands, scarf, glasses) into a new canvas, reading it back, encoding and writing the PNG;
//   paging through every page of every category, counting the nodes and pictures it makes.
// Run: SDL_VIDEODRIVER=offscreen ./bench_dressup
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "bench_window.h"
#include "dressup/DressUpRoom.h"
#include "dressup/Level3_Dog_DressUp.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/gl_window.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/texture.h"
#include "model/Hair.h"
#include "shell/GameState.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct World {
    std::unique_ptr<GlWindow> window;
    std::filesystem::path data;

    World() {
        window = qt_bench::openHiddenGlWindow();
        data = std::filesystem::temp_directory_path() / ("qt_bench_dressup_" + std::to_string(getpid()));
        std::filesystem::create_directories(data);
        setWritablePath(data.string() + "/");
        setAssetRoot(QT_BENCH_ASSET_DIR);
        Director& d = Director::instance();
        d.setRenderer(createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }
    ~World() { std::filesystem::remove_all(data); }
};

World& world() {
    static World w;
    return w;
}

// A hairdo and items carried from a salon: every strand turned, cut and dyed, items picked.
void carryADressedPet() {
    quimbletoft::resetGameState();
    for (int i = 0; i < kHairStrandCount; ++i) {
        Character_HairStyle[i] = i % 2;
        Character_HairColor[i] = 1 + i % 15;
        Character_HairRotate[i] = static_cast<float>(i % 40 - 20);
        Character_HairScaleX[i] = 1.0f;
        Character_HairScaleY[i] = 0.4f + static_cast<float>(i % 6) * 0.1f;
    }
    cat_dressup_background = 7;
    cat_dressup_dress = 3;
    cat_dressup_sunglass = 5;
    cat_dressup_toy = 2;
    Level_Maintain = 1;
}

quimbletoft::DressUpRoom& roomOf(Scene& scene) {
    return dynamic_cast<quimbletoft::DressUpRoom&>(*scene.children().front());
}

size_t nodesIn(const Node& node) {
    size_t n = 1;
    for (const auto& child : node.children()) n += nodesIn(*child);
    return n;
}

Node* named(Node& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Node* found = named(*child, name)) return found;
    return nullptr;
}

// The room running as the director's scene, drawn once.
ScenePtr runningRoom() {
    carryADressedPet();
    Director& d = Director::instance();
    ScenePtr scene = Level3_Dog_DressUp::scene();
    d.runWithScene(scene);
    d.mainLoop(1.0 / 60.0);
    glFinish();
    return scene;
}

// --- Building the room ---------------------------------------------------------------------

// What the room finds in the texture cache when it is built.
enum class Cache {
    Warm,                 // everything it shows (a second visit)
    AfterSalon,           // what the salon it comes from shows: the pet's frames and the carried hair
    AfterSalonReadAhead,  // that, and the room's own pictures, read while the salon was open
    Empty,                // nothing
};

// The pictures a salon showing the carried hairdo holds.
void loadSalonPictures() {
    TextureCache& cache = Director::instance().textureCache();
    cache.addImage("penguin_play_normal1.png");
    cache.addImage("penguin_play_normal2.png");
    for (int i = 0; i < kHairStrandCount; ++i) {
        const auto restore =
            quimbletoft::hair::restoreOf(quimbletoft::hair::carriedStrand(quimbletoft::sharedHairArrays(), i));
        if (restore.longPicture) cache.addImage(*restore.longPicture);
        if (restore.shortPicture) cache.addImage(*restore.shortPicture);
    }
}

void buildRoom(benchmark::State& state, Cache cache) {
    world();
    carryADressedPet();
    Director& d = Director::instance();
    ScenePtr keep = Level3_Dog_DressUp::scene();  // fills the cache once
    if (cache != Cache::Warm) keep.reset();
    size_t nodes = 0;
    for (auto _ : state) {
        if (cache != Cache::Warm) {
            state.PauseTiming();
            d.textureCache().removeAllTextures();
            if (cache != Cache::Empty) loadSalonPictures();
            if (cache == Cache::AfterSalonReadAhead) {
                quimbletoft::DressUpRoom::decodeAhead(quimbletoft::ScreenClass::Level3_Dog_DressUp, 1);
                d.textureCache().finishDecodingAhead();
            }
            state.ResumeTiming();
        }
        ScenePtr scene = Level3_Dog_DressUp::scene();
        glFinish();
        state.PauseTiming();
        nodes = nodesIn(*scene);
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    d.reset();
}

void BM_DressUp_BuildRoom_CachedPictures(benchmark::State& state) { buildRoom(state, Cache::Warm); }
void BM_DressUp_BuildRoom_AfterSalon(benchmark::State& state) { buildRoom(state, Cache::AfterSalon); }
void BM_DressUp_BuildRoom_AfterSalonReadAhead(benchmark::State& state) { buildRoom(state, Cache::AfterSalonReadAhead); }
void BM_DressUp_BuildRoom_EmptyCache(benchmark::State& state) { buildRoom(state, Cache::Empty); }
BENCHMARK(BM_DressUp_BuildRoom_CachedPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressUp_BuildRoom_AfterSalon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressUp_BuildRoom_AfterSalonReadAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressUp_BuildRoom_EmptyCache)->Unit(benchmark::kMillisecond);

// One frame of the room: what a build must fit into.
void BM_DressUp_Frame(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    Director& d = Director::instance();
    for (auto _ : state) {
        d.mainLoop(1.0 / 60.0);
        glFinish();
    }
    const RendererStats s = d.renderer().stats();
    state.counters["drawCalls"] = static_cast<double>(s.drawCalls);
    state.counters["quads"] = static_cast<double>(s.quads);
    d.reset();
}
BENCHMARK(BM_DressUp_Frame)->Unit(benchmark::kMillisecond);

// --- The photo -------------------------------------------------------------------------------

void BM_DressUp_Photo_WholePress(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    quimbletoft::DressUpRoom& room = roomOf(*scene);
    room.HatAction();
    for (auto _ : state) {
        room.CameraAction();
        glFinish();
    }
    Director::instance().reset();
}
BENCHMARK(BM_DressUp_Photo_WholePress)->Unit(benchmark::kMillisecond);

// The photo's nodes, in the order it draws them.
std::vector<Node*> photoNodes(Scene& scene) {
    std::vector<Node*> nodes = {named(scene, "dressupBackground"), named(scene, "petSprite")};
    for (int i = 0; i < kHairStrandCount; ++i) {
        nodes.push_back(named(scene, "shortHairSprite[" + std::to_string(i) + "]"));
        nodes.push_back(named(scene, "hairSprite[" + std::to_string(i) + "]"));
    }
    nodes.push_back(named(scene, "scarfSprite"));
    nodes.push_back(named(scene, "glassesSprite"));
    return nodes;
}

// A new canvas of the window's size with the photo's nodes drawn into it, finished on the GPU.
RenderTexturePtr drawnPhoto(const std::vector<Node*>& nodes) {
    auto canvas = RenderTexture::create(kWidth, kHeight);
    canvas->begin();
    for (Node* n : nodes) canvas->drawNode(*n);
    canvas->end();
    glFinish();
    return canvas;
}

void BM_DressUp_Photo_DrawNodes(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    const std::vector<Node*> nodes = photoNodes(*scene);
    for (auto _ : state) benchmark::DoNotOptimize(drawnPhoto(nodes));
    state.counters["nodes"] = static_cast<double>(nodes.size());
    Director::instance().reset();
}
BENCHMARK(BM_DressUp_Photo_DrawNodes)->Unit(benchmark::kMillisecond);

void BM_DressUp_Photo_ReadBack(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    auto canvas = drawnPhoto(photoNodes(*scene));
    for (auto _ : state) benchmark::DoNotOptimize(canvas->readImage());
    Director::instance().reset();
}
BENCHMARK(BM_DressUp_Photo_ReadBack)->Unit(benchmark::kMillisecond);

void BM_DressUp_Photo_EncodeAndWritePng(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    const Image photo = drawnPhoto(photoNodes(*scene))->readImage();
    const std::string path = writablePath() + "Image_Save.png";
    for (auto _ : state) benchmark::DoNotOptimize(savePng(photo, path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    Director::instance().reset();
}
BENCHMARK(BM_DressUp_Photo_EncodeAndWritePng)->Unit(benchmark::kMillisecond);

// --- Paging ------------------------------------------------------------------------------------

// Every page of every category forward and back again; counts what it made.
void BM_DressUp_PagingEveryCategory(benchmark::State& state) {
    world();
    ScenePtr scene = runningRoom();
    quimbletoft::DressUpRoom& room = roomOf(*scene);
    const std::function<void()> open[] = {
        [&] { room.HatAction(); },   [&] { room.SunglassAction(); },   [&] { room.ScafAction(); },
        [&] { room.DressAction(); }, [&] { room.BackgroundAction(); }, [&] { room.ToyAction(); },
    };
    Director& d = Director::instance();
    const size_t nodesBefore = nodesIn(*scene);
    const size_t picturesBefore = TextureCache::liveTextures().size();
    long pages = 0;
    Node* down = named(*scene, "pageDownArrow");
    Node* up = named(*scene, "pageUpArrow");
    auto tapOn = [&](Node* arrow) {
        const Vec2 at = d.convertToView(arrow->position());
        d.dispatchTouch(TouchPhase::Began, 0, at);
        d.dispatchTouch(TouchPhase::Ended, 0, at);
        ++pages;
    };
    for (auto _ : state) {
        for (const auto& openCategory : open) {
            openCategory();
            while (down->position().x < 5000) tapOn(down);
            while (up->position().x < 5000) tapOn(up);
        }
    }
    state.counters["nodesMade"] = static_cast<double>(nodesIn(*scene)) - static_cast<double>(nodesBefore);
    state.counters["picturesLoaded"] =
        static_cast<double>(TextureCache::liveTextures().size()) - static_cast<double>(picturesBefore);
    state.counters["pageTurns"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    d.reset();
}
BENCHMARK(BM_DressUp_PagingEveryCategory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
