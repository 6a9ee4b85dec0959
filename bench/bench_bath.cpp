// The penguin's bath on the GL ES 2 backend, with the game's own pictures, on an offscreen
// window of 1024 x 768:
//   one frame of the bath at rest, everything animating (idle pet, bubbles, the hidden spray),
//     and the same with the shower running (the spray shown over the pet);
//   one canvas snapshot (clearTexture) with the frame that follows it: the engine records
//     drawing and runs it when the frame ends, so the snapshot's cost is this case minus the
//     frame alone;
// and the same work through SDL2's own GL ES 2 renderer: the snapshot into a target texture,
// and the frame as the same sprites, in the same order, each with one SDL_RenderCopyEx. Every
// case ends with the GPU's work finished.
// Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./bench_bath
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bath/Level3_Dog_Bath.h"
#include "bench_window.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/gl_window.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/menu.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kFrame = 1.0 / 60.0;

// The engine's window and renderer, with the game's pictures, made once for the whole run.
struct BathWorld {
    std::unique_ptr<GlWindow> window;

    BathWorld() {
        window = qt_bench::openHiddenGlWindow();
        setAssetRoot(QT_BENCH_ASSET_DIR);
        Director& d = Director::instance();
        d.setRenderer(createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }
    void use() { window->makeCurrent(); }
};

BathWorld& world() {
    static BathWorld w;
    return w;
}

// A running penguin bath; with the shower on, the valve was touched (the tools are put away
// and the live pet is above the canvas) and the spray runs over the pet.
std::shared_ptr<Level3_Dog_Bath> runBath(bool showerOn) {
    world().use();
    Director& d = Director::instance();
    auto scene = Level3_Dog_Bath::scene();
    auto bath = std::dynamic_pointer_cast<Level3_Dog_Bath>(scene->children().front());
    d.runWithScene(scene);
    d.mainLoop(kFrame);
    if (showerOn) {
        d.dispatchTouch(TouchPhase::Began, 0, d.convertToView({160, 481}));
        d.dispatchTouch(TouchPhase::Ended, 0, d.convertToView({160, 481}));
    }
    for (int i = 0; i < 60; ++i) d.mainLoop(kFrame);
    glFinish();
    return bath;
}

void reportStats(benchmark::State& state) {
    const RendererStats s = Director::instance().renderer().stats();
    state.counters["drawCalls"] = static_cast<double>(s.drawCalls);
    state.counters["quads"] = static_cast<double>(s.quads);
}

void BM_Engine_Bath_ClearTextureAndFrame(benchmark::State& state) {
    auto bath = runBath(false);
    Director& d = Director::instance();
    qt_bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        bath->clearTexture();
        d.mainLoop(kFrame);
        glFinish();
    }
    reportStats(state);
    d.reset();
}
BENCHMARK(BM_Engine_Bath_ClearTextureAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Engine_Bath_FrameAtRest(benchmark::State& state) {
    auto bath = runBath(state.range(0) != 0);
    Director& d = Director::instance();
    qt_bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        d.mainLoop(kFrame);
        glFinish();
    }
    reportStats(state);
    state.SetLabel(state.range(0) ? "shower running" : "as entered");
    d.reset();
}
BENCHMARK(BM_Engine_Bath_FrameAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The same with SDL2's renderer ----------------------------------------------------------

// One sprite of the bath as SDL draws it: its picture, its upright place and its turn.
struct Drawn {
    std::string picture;  // "" for the canvas
    SDL_FRect box;
    double angle;
    uint8_t alpha;
};

// The bath's visible pictures in draw order, read off the engine's tree as it stands.
void collect(const Node& node, std::vector<Drawn>& out) {
    if (!node.isVisible()) return;
    const auto& kids = node.children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) collect(*kids[i], out);
    const std::string picture = [&] {
        if (const auto* s = dynamic_cast<const Sprite*>(&node)) return s->pictureName();
        return std::string();
    }();
    const bool canvas = dynamic_cast<const RenderTexture*>(&node) != nullptr;
    if ((!picture.empty() || canvas) && node.opacity() > 0) {
        const Affine t = node.nodeToWorldTransform();
        const Vec2 centre = t.apply({node.contentSize().width / 2, node.contentSize().height / 2});
        float sx = 1.0f, sy = 1.0f;
        for (const Node* n = &node; n != nullptr; n = n->parent()) {
            sx *= n->scaleX();
            sy *= n->scaleY();
        }
        const float w = node.contentSize().width * sx, h = node.contentSize().height * sy;
        if (w > 0 && h > 0)
            out.push_back(
                {picture, {centre.x - w / 2, kHeight - centre.y - h / 2, w, h}, node.rotation(), node.opacity()});
    }
    for (; i < kids.size(); ++i) collect(*kids[i], out);
}

struct SdlBath {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<std::string, SDL_Texture*> textures;

    SdlBath() {
        world();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        SDL_RendererInfo info{};
        if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengles2") {
            std::fprintf(stderr, "SDL has no opengles2 renderer here: %s\n", SDL_GetError());
            std::exit(1);
        }
    }

    SDL_Texture* upload(const Image& image) const {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    SDL_Texture* picture(const std::string& name) {
        auto& t = textures[name];
        if (t == nullptr) t = upload(loadPng(std::string(QT_BENCH_ASSET_DIR) + name));
        return t;
    }
    void draw(const Drawn& d, SDL_Texture* canvas) {
        SDL_Texture* t = d.picture.empty() ? canvas : picture(d.picture);
        SDL_SetTextureAlphaMod(t, d.alpha);
        SDL_RenderCopyExF(renderer, t, nullptr, &d.box, d.angle, nullptr, SDL_FLIP_NONE);
    }
    // Ends the work: everything queued is sent to GL and finished, as the engine's cases do.
    // Flushing leaves SDL's own context current.
    void finish() const {
        SDL_RenderFlush(renderer);
        glFinish();
    }
};

SdlBath& sdlBath() {
    static SdlBath s;
    return s;
}

// The bath's sprites as the engine has them after a second of play.
std::vector<Drawn> bathSprites(bool showerOn) {
    auto bath = runBath(showerOn);
    std::vector<Drawn> drawn;
    collect(*Director::instance().runningScene(), drawn);
    Director::instance().reset();
    return drawn;
}

void BM_Sdl_Bath_ClearTextureAndFrame(benchmark::State& state) {
    const std::vector<Drawn> drawn = bathSprites(false);
    SdlBath& s = sdlBath();
    SDL_Texture* canvas =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_BLEND);
    // What the snapshot draws: the background, the pet, the dirt, the pimples, the hair.
    std::vector<Drawn> snapshot;
    for (const char* name : {"BathroomBg.png", "penguin_bath_normal", "dirt.png", "pimple.png", "santa_"})
        for (const Drawn& d : drawn)
            if (d.picture.rfind(name, 0) == 0) {
                snapshot.push_back(d);
                break;
            }
    qt_bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        SDL_SetRenderTarget(s.renderer, canvas);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (const Drawn& d : snapshot) s.draw(d, canvas);
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderClear(s.renderer);
        for (const Drawn& d : drawn) s.draw(d, canvas);
        s.finish();
    }
    state.counters["sprites"] = static_cast<double>(snapshot.size());
    SDL_DestroyTexture(canvas);
}
BENCHMARK(BM_Sdl_Bath_ClearTextureAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sdl_Bath_FrameAtRest(benchmark::State& state) {
    const std::vector<Drawn> drawn = bathSprites(state.range(0) != 0);
    SdlBath& s = sdlBath();
    SDL_Texture* canvas =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_BLEND);
    qt_bench::ProcessCpu cpu(state);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (const Drawn& d : drawn) s.draw(d, canvas);
        s.finish();
    }
    state.counters["sprites"] = static_cast<double>(drawn.size());
    state.SetLabel(state.range(0) ? "shower running" : "as entered");
    SDL_DestroyTexture(canvas);
}
BENCHMARK(BM_Sdl_Bath_FrameAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
