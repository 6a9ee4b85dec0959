// The salon's costs on the GL ES 2 backend, on an offscreen window of 1024 x 768, with the
// game's own pictures:
//   a salon frame (pet, 190 strands with a third of them turned, 21 tools and swatches, the
//   buttons and the star), still and with the blow-dry flutter running, against SDL2's
//   renderer drawing the same sprites with SDL_RenderCopyEx and their rotations;
//   frames of a cut, with what each allocates once the first falling hair has landed;
//   one scissors move and one dryer move over the head, with the texture purge of every
//   move, counting any picture decoded again while it is on screen;
//   a long session: ten minutes of cutting and dyeing on the 1/60 s virtual clock of the
//   headless runner, with the frame cost and the node count at minutes 1 and 10 and the
//   peak resident memory.
// Every frame ends with glFinish (SDL: a pixel read back), so the GPU's work is in the time.
// Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./bench_salon
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/gl_window.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"

#include "salon/Level4_Cat_HairCut.h"
#include "sdl_renderer.h"

#include "alloc_count.h"
#include "bench_window.h"

namespace {

using namespace engine;
using quimbletoft::Salon;
namespace hair = quimbletoft::hair;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kFrame = 1.0 / 60.0;

struct World {
    std::unique_ptr<GlWindow> window;

    World() {
        window = qt_bench::openHiddenGlWindow();
        setAssetRoot(QT_BENCH_ASSET_DIR);
        setAudio(createNullAudio());
        Director& d = Director::instance();
        d.setRenderer(createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }
    void use() { window->makeCurrent(); }
};

World& world() {
    static World w;
    return w;
}

// A running panda salon.
Salon& openSalon() {
    world().use();
    Director& d = Director::instance();
    d.reset();
    d.setFrameSize({kWidth, kHeight});
    d.runWithScene(Level4_Cat_HairCut::scene());
    d.mainLoop(kFrame);
    return dynamic_cast<Salon&>(*d.runningScene()->children().front());
}

void touch(TouchPhase phase, Vec2 at) {
    Director& d = Director::instance();
    d.dispatchTouch(phase, 0, d.convertToView(at));
}

void tap(Vec2 at) {
    touch(TouchPhase::Began, at);
    touch(TouchPhase::Ended, at);
}

// The salon's nodes by the names its dump and the scripts use.
Node& named(Node& root, const std::string& name) {
    std::vector<Node*> open{&root};
    while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        if (n->name() == name) return *n;
        for (const auto& child : n->children()) open.push_back(child.get());
    }
    throw std::runtime_error("the salon has no node " + name);
}
Vec2 placeOf(Salon& s, const char* name) { return named(s, name).position(); }
// The long strands in strand order.
std::vector<Node*> strandsOf(Salon& s) {
    std::vector<Node*> out;
    for (int i = 0; i < hair::kStrandCount; ++i) out.push_back(&named(s, "hairSprite[" + std::to_string(i) + "]"));
    return out;
}

// A third of the strands turned, the star on screen: the look of a salon in use.
void dressForFrame(Salon& s) {
    const std::vector<Node*> strands = strandsOf(s);
    for (int i = 0; i < hair::kStrandCount; i += 3) strands[static_cast<size_t>(i)]->setRotation(-40.0f + i);
    s.Run_StarAnimation(300, 600);
}

size_t nodeCount(const Node& n) {
    size_t count = 1;
    for (const auto& child : n.children()) count += nodeCount(*child);
    return count;
}

// --- A salon frame ------------------------------------------------------------------------

void BM_Engine_SalonFrame(benchmark::State& state) {
    Salon& s = openSalon();
    const bool flutter = state.range(0) != 0;
    if (flutter) {
        tap(placeOf(s, "dryerSprite"));
        touch(TouchPhase::Began, {512, 100});  // below the head: every strand blown upright, fluttering
    }
    dressForFrame(s);
    Director& d = Director::instance();
    for (int i = 0; i < 60; ++i) d.mainLoop(kFrame);  // warmed up
    const long before = qt_bench::g_allocations.load();
    for (auto _ : state) {
        d.mainLoop(kFrame);
        glFinish();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(qt_bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
    const RendererStats stats = d.renderer().stats();
    state.counters["drawCalls"] = static_cast<double>(stats.drawCalls);
    state.counters["quads"] = static_cast<double>(stats.quads);
    state.counters["nodes"] = static_cast<double>(nodeCount(*d.runningScene()));
    state.SetLabel(flutter ? "blow-dry flutter running" : "still");
    d.reset();
}
BENCHMARK(BM_Engine_SalonFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same sprites for SDL's renderer: each visible sprite's picture, the centre of its quad
// on the screen (y down), its size and its clockwise turn.
struct SdlSprite {
    std::string picture;
    SDL_FRect dst;
    double angle;
};

bool visibleChain(const Node* n) {
    for (; n != nullptr; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

void collect(const Node& n, std::vector<SdlSprite>& out) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&n); sprite && sprite->texture() && visibleChain(sprite)) {
        const Rect r = sprite->textureRect();
        const Affine t = sprite->nodeToWorldTransform();
        const Vec2 bl = t.apply({0, 0}), br = t.apply({r.width, 0}), tl = t.apply({0, r.height}),
                   tr = t.apply({r.width, r.height});
        const float w = bl.distance(br), h = bl.distance(tl);
        const Vec2 c{(bl.x + tr.x) / 2, (bl.y + tr.y) / 2};
        // In y-down screen space a clockwise turn is a positive SDL angle.
        const double angle = -std::atan2(br.y - bl.y, br.x - bl.x) * 180.0 / M_PI;
        if (w > 0 && h > 0 && c.x > -200 && c.x < kWidth + 200 && c.y > -400 && c.y < kHeight + 400)
            out.push_back({sprite->pictureName(), {c.x - w / 2, kHeight - c.y - h / 2, w, h}, angle});
    }
    for (const auto& child : n.children()) collect(*child, out);
}

// SDL's renderer, made after the engine's window, which starts SDL's video.
using SdlWorld = qt_bench::SdlRenderer;

void BM_Sdl_SalonFrame(benchmark::State& state) {
    Salon& s = openSalon();
    dressForFrame(s);
    std::vector<SdlSprite> sprites;
    collect(*Director::instance().runningScene(), sprites);
    Director::instance().reset();

    static SdlWorld sdl(kWidth, kHeight);
    std::map<std::string, SDL_Texture*> textures;
    std::vector<SDL_Texture*> byIndex;
    for (const SdlSprite& sp : sprites) {
        auto [it, fresh] = textures.try_emplace(sp.picture, nullptr);
        if (fresh) it->second = sdl.upload(loadPng(assetPath(sp.picture)));
        byIndex.push_back(it->second);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (size_t i = 0; i < sprites.size(); ++i)
            SDL_RenderCopyExF(sdl.renderer, byIndex[i], nullptr, &sprites[i].dst, sprites[i].angle, nullptr,
                              SDL_FLIP_NONE);
        sdl.finish();
    }
    for (auto& [name, t] : textures) SDL_DestroyTexture(t);
    state.counters["sprites"] = static_cast<double>(sprites.size());
    world().use();
}
BENCHMARK(BM_Sdl_SalonFrame)->Unit(benchmark::kMillisecond);

// --- Move events --------------------------------------------------------------------------

// Points over the head, zig-zagging across the crown.
std::vector<Vec2> pathOverTheHead() {
    std::vector<Vec2> path;
    for (int k = 0; k < 16; ++k)
        path.push_back({370.0f + 18.0f * static_cast<float>(k), k % 2 ? 470.0f + 6.0f * k : 600.0f - 4.0f * k});
    return path;
}

// Counts pictures decoded again while on screen: a texture object made during the moves for a
// picture that a sprite already showed before them.
class DecodeWatch {
public:
    DecodeWatch() {
        for (const auto& t : TextureCache::liveTextures()) {
            m_before.insert(t.get());
            m_names.insert(t->name());
        }
    }
    size_t redecoded() const {
        size_t n = 0;
        for (const auto& t : TextureCache::liveTextures())
            if (!m_before.count(t.get()) && m_names.count(t->name())) ++n;
        return n;
    }

private:
    std::set<const Texture*> m_before;
    std::set<std::string> m_names;
};

void BM_ScissorsMove(benchmark::State& state) {
    Salon& s = openSalon();
    const std::vector<Node*> strands = strandsOf(s);  // found once, outside the timing
    tap(placeOf(s, "scissorsSprite"));
    const std::vector<Vec2> path = pathOverTheHead();
    touch(TouchPhase::Began, path[0]);
    DecodeWatch watch;
    size_t k = 0, emitters = 0;
    const long before = qt_bench::g_allocations.load();
    for (auto _ : state) {
        touch(TouchPhase::Moved, path[k % path.size()]);
        if (++k % path.size() == 0) {
            // Let the hair grow back and the falling hair land, out of the timing.
            state.PauseTiming();
            emitters += s.fallingHairCount();
            for (Node* strand : strands) strand->setScaleY(1.0f);
            for (int f = 0; f < 240; ++f)
                Director::stepTree(*Director::instance().runningScene(), static_cast<float>(kFrame));
            state.ResumeTiming();
        }
    }
    state.counters["allocs/move"] =
        static_cast<double>(qt_bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["fallingHairPerMove"] =
        k ? static_cast<double>(emitters + s.fallingHairCount()) / static_cast<double>(k) : 0;
    state.counters["redecoded"] = static_cast<double>(watch.redecoded());
    Director::instance().reset();
}
BENCHMARK(BM_ScissorsMove)->Unit(benchmark::kMicrosecond);

void BM_DryerMove(benchmark::State& state) {
    Salon& s = openSalon();
    tap(placeOf(s, "dryerSprite"));
    const std::vector<Vec2> path = pathOverTheHead();
    touch(TouchPhase::Began, path[0]);  // over the head: strand by strand, the fan, the flutter
    DecodeWatch watch;
    size_t k = 0;
    const long before = qt_bench::g_allocations.load();
    for (auto _ : state) touch(TouchPhase::Moved, path[k++ % path.size()]);
    state.counters["allocs/move"] =
        static_cast<double>(qt_bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["redecoded"] = static_cast<double>(watch.redecoded());
    Director::instance().reset();
}
BENCHMARK(BM_DryerMove)->Unit(benchmark::kMicrosecond);

// Frames of a cut: the scissors moving over the head every frame with the star on screen,
// the hair growing back every 16 moves so that there is always hair to cut and to fall,
// counting what a frame allocates once the first falling hair has landed.
void BM_Engine_CutFrame(benchmark::State& state) {
    Salon& s = openSalon();
    const std::vector<Node*> strands = strandsOf(s);  // found once, outside the timing
    tap(placeOf(s, "scissorsSprite"));
    s.Run_StarAnimation(300, 600);
    const std::vector<Vec2> path = pathOverTheHead();
    touch(TouchPhase::Began, path[0]);
    Director& d = Director::instance();
    size_t k = 0;
    const auto frame = [&] {
        touch(TouchPhase::Moved, path[k % path.size()]);
        if (++k % path.size() == 0)
            for (Node* strand : strands) strand->setScaleY(1.0f);
        d.mainLoop(kFrame);
        audio().advance(kFrame);
        glFinish();
    };
    for (int i = 0; i < 600; ++i) frame();  // ten seconds: every emitter of the first cuts has landed
    const long before = qt_bench::g_allocations.load();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] =
        static_cast<double>(qt_bench::g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["fallingHair"] = static_cast<double>(s.fallingHairCount());
    state.counters["quads"] = static_cast<double>(d.renderer().stats().quads);
    d.reset();
}
BENCHMARK(BM_Engine_CutFrame)->Unit(benchmark::kMillisecond);

// --- A long session -----------------------------------------------------------------------

// What one minute of the session cost: per frame, the wall time and the processor time of
// the whole process (the GL driver's threads included); the nodes in the scene, on average
// and at most.
struct MinuteFigures {
    double wallMs = 0, cpuMs = 0, nodesSum = 0;
    size_t nodesMax = 0, samples = 0;
};

// Ten minutes on the virtual clock: touches and frames as the headless runner plays them,
// the finger cutting and dyeing without a pause: four seconds of scissors, then two of a
// colour, then two of hair oil so that the scissors keep finding hair to cut. With argument
// 1 every frame is finished (glFinish), as a window's swap does; with 0 none is, as in the
// headless runner, which leaves the GL driver to hold on to what each frame used.
void BM_LongSession_TenMinutes(benchmark::State& state) {
    const bool finishFrames = state.range(0) != 0;
    for (auto _ : state) {
        Salon& s = openSalon();
        Director& d = Director::instance();
        const std::vector<Vec2> path = pathOverTheHead();
        const int minute = 3600;
        MinuteFigures first, last;
        size_t spawned = 0;
        int colour = 1;
        // The places to tap, found once, outside the timing.
        const Vec2 scissorsAt = placeOf(s, "scissorsSprite"), oilAt = placeOf(s, "oilSprite");
        std::vector<Vec2> swatchAt(16);
        for (size_t k = 1; k <= 15; ++k) swatchAt[k] = placeOf(s, ("colorSwatch[" + std::to_string(k) + "]").c_str());
        for (int frame = 0; frame < 10 * minute; ++frame) {
            const int phase = frame % 480;
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = qt_bench::processCpuMs();
            const size_t before = s.fallingHairCount();
            if (phase == 0) tap(scissorsAt);
            if (phase == 240) tap(swatchAt[static_cast<size_t>(colour = colour % 15 + 1)]);
            if (phase == 360) tap(oilAt);
            if (phase % 120 == 1)
                touch(TouchPhase::Began, path[0]);
            else if (phase % 120 == 119)
                touch(TouchPhase::Ended, path[0]);
            else if (phase % 120 > 1)
                touch(TouchPhase::Moved, path[static_cast<size_t>(frame) % path.size()]);
            if (s.fallingHairCount() > before) spawned += s.fallingHairCount() - before;
            d.mainLoop(kFrame);
            audio().advance(kFrame);
            if (finishFrames) glFinish();
            MinuteFigures* m = frame < minute ? &first : frame >= 9 * minute ? &last : nullptr;
            if (m == nullptr) continue;
            m->wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            m->cpuMs += qt_bench::processCpuMs() - c0;
            if (frame % 30 == 0) {
                const size_t nodes = nodeCount(*d.runningScene());
                m->nodesSum += static_cast<double>(nodes);
                m->nodesMax = std::max(m->nodesMax, nodes);
                ++m->samples;
            }
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        for (auto [name, m] : {std::pair{"minute1", &first}, std::pair{"minute10", &last}}) {
            const std::string n(name);
            state.counters["wallMsPerFrame_" + n] = m->wallMs / minute;
            state.counters["cpuMsPerFrame_" + n] = m->cpuMs / minute;
            state.counters["nodesMean_" + n] = m->nodesSum / static_cast<double>(m->samples);
            state.counters["nodesMax_" + n] = static_cast<double>(m->nodesMax);
        }
        state.counters["fallingHairSpawned"] = static_cast<double>(spawned);
        state.counters["peakRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.SetLabel(finishFrames ? "every frame finished" : "frames never finished, as headless");
        d.reset();
    }
}
BENCHMARK(BM_LongSession_TenMinutes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
