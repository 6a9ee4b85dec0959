// What one frame of each screen costs, the real game played headless on an offscreen window
// of 1024 x 768, in "full-screen quads": the time of the frame (its GL work finished) over
// the time of one opaque full-screen quad of the same driver, drawn right after it by the
// benchmark itself (reference_quad.h), so that the engine's own choices never move it. Beside
// it, SDL2's own GL ES 2 renderer replays the very draws the engine's backend made in that
// frame (into the window and into render targets, with the same clipping), timed the same
// way. The states:
//   splash, main menu (falling leaves), pet selection;
//   the penguin's bath at rest, with the shower running, while the cream is rubbed on, and a
//     1,000-unit cream stroke with its frame;
//   the penguin's salon at rest and during a cut;
//   the penguin's dress-up room;
//   frames of the page turn between the main menu and the pet selection.
// Counters: quads (engine), sdlQuads (SDL on the same draws), redrawn (share of the window's
// pixels redrawn, mean), quadMs (one full-screen quad), cpuMs (the main thread's CPU time in
// the engine's frame: the rest of it is spent waiting for the driver's rasterising threads).
// A frame counted includes the touches that lead into it.
// The states follow one another in one game: run the whole program, not a filtered part.
// Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=4 ./bench_screens
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "engine/transition.h"
#include "headless.h"
#include "reference_quad.h"
#include "sdl_renderer.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The CPU time of the calling thread: the game's own work and the driver's share of it on the
// main thread, without the driver's rasterising threads.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// --- The backend's draws, kept for SDL --------------------------------------------------------

struct Op {
    enum Kind { BeginTarget, EndTarget, Scissor, Clear, Draw, Erase } kind = Draw;
    const GpuTexture* texture = nullptr;  // the picture drawn, or the target begun
    uint64_t serial = 0;
    int width = 0, height = 0;  // of the target begun
    bool clear = false;
    std::optional<PixelRect> scissor;
    BlendFunc blend;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;  // empty: quads
    std::vector<Vec2> positions;
};

// Passes everything to the GL backend and, while capturing, keeps the drawing it is asked for.
// Capturing runs inside the engine's timed frame, so the kept draws reuse their buffers from
// frame to frame: the engine's figure bears a copy of each draw, not its allocations.
class Capture final : public Renderer {
public:
    explicit Capture(std::unique_ptr<Renderer> inner) : m_inner(std::move(inner)) {}
    Renderer& inner() { return *m_inner; }
    bool capturing = false;
    // What was captured since startCapture().
    std::span<const Op> ops() const { return {m_ops.data(), m_used}; }
    void startCapture() {
        m_used = 0;
        capturing = true;
    }

    std::string_view name() const override { return m_inner->name(); }
    std::unique_ptr<GpuTexture> createTexture(const Image& image) override { return m_inner->createTexture(image); }
    std::unique_ptr<GpuTexture> createTextureWith(const Image& image, const PictureAlpha& alpha) override {
        return m_inner->createTextureWith(image, alpha);
    }
    std::unique_ptr<GpuRenderTarget> createRenderTarget(int w, int h) override {
        return m_inner->createRenderTarget(w, h);
    }
    void beginFrame(int w, int h) override {
        if (capturing) next(Op::Clear);
        m_inner->beginFrame(w, h);
    }
    bool resumeFrame(int w, int h) override { return m_inner->resumeFrame(w, h); }
    void endFrame() override { m_inner->endFrame(); }
    void flush() override { m_inner->flush(); }
    void keepFrameOffscreen(bool keep) override { m_inner->keepFrameOffscreen(keep); }
    void setProjection(float w, float h) override { m_inner->setProjection(w, h); }
    void beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) override {
        if (capturing) {
            Op& op = next(Op::BeginTarget);
            op.texture = &target.texture();
            op.serial = target.texture().serial();
            op.width = target.width();
            op.height = target.height();
            op.clear = clear.has_value();
        }
        m_inner->beginTarget(target, clear);
    }
    void endTarget() override {
        if (capturing) next(Op::EndTarget);
        m_inner->endTarget();
    }
    void setColorMask(ColorMask mask) override { m_inner->setColorMask(mask); }
    void setScissor(std::optional<PixelRect> rect) override {
        if (capturing) next(Op::Scissor).scissor = rect;
        m_inner->setScissor(rect);
    }
    void clear(Color4F colour) override {
        if (capturing) next(Op::Clear);
        m_inner->clear(colour);
    }
    void drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) override {
        if (capturing) draw(texture, vertices, {}, blend);
        m_inner->drawQuads(texture, vertices, blend);
    }
    void drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                  BlendFunc blend) override {
        if (capturing) draw(texture, vertices, indices, blend);
        m_inner->drawMesh(texture, vertices, indices, blend);
    }
    void eraseAlpha(const GpuTexture& brush, std::span<const Vertex, 4> shape,
                    std::span<const Vec2> positions) override {
        if (capturing) {
            Op& op = next(Op::Erase);
            op.texture = &brush;
            op.serial = brush.serial();
            op.vertices.assign(shape.begin(), shape.end());
            op.positions.assign(positions.begin(), positions.end());
        }
        m_inner->eraseAlpha(brush, shape, positions);
    }
    Image readTarget(GpuRenderTarget& target) override { return m_inner->readTarget(target); }
    Image readFramebuffer(int w, int h) override { return m_inner->readFramebuffer(w, h); }
    void contextRecreated() override { m_inner->contextRecreated(); }
    RendererStats stats() const override { return m_inner->stats(); }

private:
    void draw(const GpuTexture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
              BlendFunc blend) {
        Op& op = next(Op::Draw);
        op.texture = texture;
        op.serial = texture ? texture->serial() : 0;
        op.blend = blend;
        op.vertices.assign(vertices.begin(), vertices.end());
        op.indices.assign(indices.begin(), indices.end());
    }
    // The next kept draw, emptied, its buffers' room kept.
    Op& next(Op::Kind kind) {
        if (m_used == m_ops.size()) m_ops.emplace_back();
        Op& op = m_ops[m_used++];
        op.kind = kind;
        op.texture = nullptr;
        op.serial = 0;
        op.width = op.height = 0;
        op.clear = false;
        op.scissor.reset();
        op.blend = {};
        op.vertices.clear();
        op.indices.clear();
        op.positions.clear();
        return op;
    }
    std::unique_ptr<Renderer> m_inner;
    std::vector<Op> m_ops;
    size_t m_used = 0;
};

// --- SDL replaying them -----------------------------------------------------------------------

class SdlReplay {
public:
    explicit SdlReplay(qt_bench::SdlRenderer& sdl) : m_sdl(sdl) {}
    ~SdlReplay() { forget(); }

    // Pictures of an earlier screen are let go.
    void forget() {
        m_sdl.use();
        for (auto& [serial, t] : m_textures) SDL_DestroyTexture(t);
        m_textures.clear();
    }

    void play(std::span<const Op> ops) {
        m_sdl.use();
        SDL_Renderer* r = m_sdl.renderer;
        std::vector<int> heights{kHeight};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (const Op& op : ops) {
            switch (op.kind) {
                case Op::BeginTarget:
                    SDL_SetRenderTarget(r, target(op));
                    heights.push_back(op.height);
                    if (op.clear) fill(heights.back(), std::nullopt);
                    break;
                case Op::EndTarget:
                    if (heights.size() > 1) heights.pop_back();
                    SDL_RenderSetClipRect(r, nullptr);
                    SDL_SetRenderTarget(r, nullptr);
                    break;
                case Op::Scissor:
                    if (op.scissor) {
                        const SDL_Rect clip{op.scissor->x, heights.back() - op.scissor->y - op.scissor->height,
                                            op.scissor->width, op.scissor->height};
                        SDL_RenderSetClipRect(r, &clip);
                    } else {
                        SDL_RenderSetClipRect(r, nullptr);
                    }
                    break;
                case Op::Clear: fill(heights.back(), std::nullopt); break;
                case Op::Draw: {
                    SDL_Texture* t = picture(op.texture, op.serial);
                    const SDL_BlendMode mode = blendMode(op.blend);
                    if (t)
                        SDL_SetTextureBlendMode(t, mode);
                    else
                        SDL_SetRenderDrawBlendMode(r, mode);
                    vertices.clear();
                    for (const Vertex& v : op.vertices)
                        vertices.push_back(
                            {{v.x, static_cast<float>(heights.back()) - v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
                    indices.clear();
                    if (op.indices.empty()) {
                        for (int q = 0; q + 4 <= static_cast<int>(op.vertices.size()); q += 4)
                            indices.insert(indices.end(), {q, q + 1, q + 2, q + 2, q + 1, q + 3});
                    } else {
                        indices.assign(op.indices.begin(), op.indices.end());
                    }
                    SDL_RenderGeometry(r, t, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                       static_cast<int>(indices.size()));
                    break;
                }
                case Op::Erase: {
                    // One copy of the brush a stamp, alpha times one minus the brush's alpha.
                    SDL_Texture* t = picture(op.texture, op.serial);
                    if (!t) break;
                    static const SDL_BlendMode erase = SDL_ComposeCustomBlendMode(
                        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
                    SDL_SetTextureBlendMode(t, erase);
                    const float w = op.vertices[1].x - op.vertices[0].x, h = op.vertices[2].y - op.vertices[0].y;
                    for (const Vec2 p : op.positions) {
                        const SDL_FRect dst{p.x + op.vertices[0].x,
                                            static_cast<float>(heights.back()) - p.y - op.vertices[0].y - h, w, h};
                        SDL_RenderCopyF(r, t, nullptr, &dst);
                    }
                    break;
                }
            }
        }
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderTarget(r, nullptr);
    }

private:
    void fill(int, std::optional<SDL_Rect>) {
        SDL_SetRenderDrawBlendMode(m_sdl.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_sdl.renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(m_sdl.renderer, nullptr);  // inside the clip rectangle, as the engine's clear
    }

    static SDL_BlendFactor factor(BlendFactor f) {
        switch (f) {
            case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
            case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
            case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
            case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
            case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
            case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
            case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
            case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
            case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
            case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        }
        return SDL_BLENDFACTOR_ONE;
    }

    static SDL_BlendMode blendMode(BlendFunc b) {
        if (b == BlendFunc{}) return SDL_BLENDMODE_BLEND;
        if (b.src == BlendFactor::One && b.dst == BlendFactor::Zero) return SDL_BLENDMODE_NONE;
        return SDL_ComposeCustomBlendMode(factor(b.src), factor(b.dst), SDL_BLENDOPERATION_ADD, factor(b.src),
                                          factor(b.dst), SDL_BLENDOPERATION_ADD);
    }

    SDL_Texture* target(const Op& op) {
        auto it = m_textures.find(op.serial);
        if (it != m_textures.end()) return it->second;
        SDL_Texture* t =
            SDL_CreateTexture(m_sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, op.width, op.height);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        m_textures[op.serial] = t;
        return t;
    }

    // The SDL copy of a picture: read again from its file, or a target texture for a render
    // target's picture (its content does not change the cost).
    SDL_Texture* picture(const GpuTexture* texture, uint64_t serial) {
        if (texture == nullptr) return nullptr;
        auto it = m_textures.find(serial);
        if (it != m_textures.end()) return it->second;
        SDL_Texture* made = nullptr;
        for (const auto& live : TextureCache::liveTextures()) {
            if (live->gpu() != texture) continue;
            const Image image = loadPng(assetPath(live->name()));
            if (!image.empty()) made = m_sdl.upload(image);
            break;
        }
        if (made == nullptr) {
            made = SDL_CreateTexture(m_sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                     std::max(1, texture->width()), std::max(1, texture->height()));
            SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        }
        m_textures[serial] = made;
        return made;
    }

    qt_bench::SdlRenderer& m_sdl;
    std::map<uint64_t, SDL_Texture*> m_textures;
};

// --- The game ---------------------------------------------------------------------------------

struct Game {
    player::Host host;
    std::unique_ptr<player::HeadlessSession> session;
    Capture* capture = nullptr;
    std::unique_ptr<qt_bench::SdlRenderer> sdl;
    std::unique_ptr<SdlReplay> replay;
    std::unique_ptr<qt_bench::ReferenceQuad> quad;
    fs::path out;

    Game() {
        setLogToStderr(false);
        out = fs::temp_directory_path() / ("qt_bench_screens_" + std::to_string(::getpid()));
        player::Options options;
        options.headless = true;
        options.assetDir = player::builtAssetDir();
        options.outDir = out.string();
        WindowSettings window;
        window.resizable = false;
        window.hidden = true;
        window.vsync = false;
        if (!host.install(options, true, nullptr) || !host.openWindow(window)) {
            std::fprintf(stderr, "no headless game: %s\n", host.error().c_str());
            std::exit(1);
        }
        auto wrapped = std::make_unique<Capture>(createGlesRenderer());
        capture = wrapped.get();
        Director::instance().setRenderer(std::move(wrapped));
        quad = std::make_unique<qt_bench::ReferenceQuad>(kWidth, kHeight);
        sdl = std::make_unique<qt_bench::SdlRenderer>(kWidth, kHeight);
        replay = std::make_unique<SdlReplay>(*sdl);
        use();
        session = std::make_unique<player::HeadlessSession>(host, player::gameHooks());
        session->setFinishEveryFrame(true);
        session->start();
    }
    ~Game() {
        replay.reset();
        quad.reset();
        use();
        session.reset();
        host.shutdown();
        fs::remove_all(out);
    }
    void use() { host.window()->makeCurrent(); }
    void play(const std::string& text) {
        const player::ParseResult parsed = player::parseScript(text);
        if (!parsed.script || session->run(*parsed.script) != 0) {
            std::fprintf(stderr, "the script failed: %s\n", session->error().c_str());
            std::exit(1);
        }
    }
    void touch(TouchPhase phase, float x, float y) {
        Director& d = Director::instance();
        d.dispatchTouch(phase, 0, d.convertToView({x, y}));
    }

    // One opaque full-screen quad of the same driver, finished (see reference_quad.h). Leaves
    // the quad's own context current.
    double quadMs() { return quad->ms(); }
    // Whether quadMs() really draws its picture (untimed): a figure over a quad that drew
    // nothing would be meaningless.
    bool quadDraws() { return quad->draws(); }
};

Game& game() {
    static Game g;
    return g;
}

// Times frames of a state: `before` runs untimed ahead of each frame (touches), and only the
// frames `counts` accepts are measured (all by default).
void measure(
    benchmark::State& state, const std::function<void(Game&, int)>& before,
    const std::function<bool()>& counts = [] { return true; }) {
    Game& g = game();
    g.replay->forget();  // SDL's context is current after this
    g.use();
    double frames = 0, quads = 0, sdl = 0, redrawn = 0, cpu = 0;
    int i = 0;
    for (auto _ : state) {
        // A frame counted starts with its touches: what they draw is part of it (a stroke's
        // stamps are erased as the finger moves), for the engine and for SDL alike.
        Clock::time_point start;
        double cpuStart = 0;
        for (;;) {
            g.capture->startCapture();
            start = Clock::now();
            cpuStart = threadCpuMs();
            before(g, i++);
            if (counts()) break;
            g.capture->capturing = false;
            g.session->step();  // a frame that does not count, as the state needs it
        }
        g.session->step();
        const double frame = msSince(start);
        cpu += threadCpuMs() - cpuStart;
        g.capture->capturing = false;
        state.SetIterationTime(frame / 1000.0);
        frames += frame;
        redrawn += static_cast<double>(Director::instance().lastFrame().pixels) / (kWidth * kHeight);
        quads += g.quadMs();
        // Each side's context is made current before its clock starts (the engine's at the end
        // of the loop): switching contexts is the benchmark's own doing, and counted in SDL's
        // time it made SDL's frames dearer by about 0.03 ms.
        g.sdl->use();
        const auto sdlStart = Clock::now();
        g.replay->play(g.capture->ops());
        g.sdl->finish();
        sdl += msSince(sdlStart);
        g.use();
    }
    if (!g.quadDraws()) state.SkipWithError("the full-screen quad drew nothing: its figures mean nothing");
    g.use();
    state.counters["quads"] = frames / quads;
    state.counters["sdlQuads"] = sdl / quads;
    state.counters["quadMs"] = quads / static_cast<double>(state.iterations());
    state.counters["redrawn"] = redrawn / static_cast<double>(state.iterations());
    state.counters["cpuMs"] = cpu / static_cast<double>(state.iterations());
}

void none(Game&, int) {}

bool inTransition() {
    Scene* s = Director::instance().runningScene();
    return s != nullptr && s->isTransition();
}

// A finger going to and fro along rows over the penguin, one step a frame.
Vec2 rubAt(int i) {
    const int row = (i / 40) % 7, step = i % 40;
    const float t = static_cast<float>(row % 2 == 0 ? step : 40 - step) / 40.0f;
    return {450.0f + 310.0f * t, 120.0f + 40.0f * static_cast<float>(row)};
}

void BM_Splash(benchmark::State& state) {
    game().play("frames 10\n");
    measure(state, none);
}
void BM_MainMenu(benchmark::State& state) {
    game().play("tap 538 203\nwait 1.5\n");
    measure(state, none);
}
void BM_PetSelection(benchmark::State& state) {
    game().play("tap 518 350\nwait 1.0\n");
    measure(state, none);
}
void BM_BathAtRest(benchmark::State& state) {
    game().play("tap 710 420\nwait 1.5\n");
    measure(state, none);
}
void BM_BathShower(benchmark::State& state) {
    game().play("tap 42 534\nwait 1\n");
    measure(state, none);
    game().play("tap 42 534\nwait 0.5\n");
}
void BM_BathCreamRub(benchmark::State& state) {
    game().play("tap 982 584\nwait 0.5\ndown 450 120\n");
    measure(state, [](Game& g, int i) {
        const Vec2 p = rubAt(i);
        g.touch(TouchPhase::Moved, p.x, p.y);
    });
    game().play("up 450 120\n");
}
void BM_BathCreamStroke1000(benchmark::State& state) {
    // One move of 1,000 design units in one frame, from a finger put down in the frame before.
    game().play("tap 982 374\nwait 0.5\n");
    measure(
        state,
        [](Game& g, int i) {
            if (i % 2 == 0) {
                g.touch(TouchPhase::Ended, 900, 700);
                g.touch(TouchPhase::Began, 100, 100);
            } else {
                g.touch(TouchPhase::Moved, 900, 700);
            }
        },
        [] {
            static int n = 0;
            return ++n % 2 == 0;
        });
    game().play("up 900 700\nwait 0.5\n");
}
void BM_SalonAtRest(benchmark::State& state) {
    game().play("tap 852 704\nwait 1.5\n");
    measure(state, none);
}
void BM_SalonCut(benchmark::State& state) {
    game().play("tap 86 414\nwait 0.3\ndown 330 700\n");
    measure(state, [](Game& g, int i) {
        // Across the top of the hair and back, lower each time.
        const int pass = (i / 30) % 8, step = i % 30;
        const float t = static_cast<float>(pass % 2 == 0 ? step : 30 - step) / 30.0f;
        g.touch(TouchPhase::Moved, 330.0f + 370.0f * t, 700.0f - 20.0f * static_cast<float>(pass));
    });
    game().play("up 330 560\nwait 0.5\n");
}
void BM_DressUpRoom(benchmark::State& state) {
    game().play("tap 732 714\nwait 1.5\n");
    measure(state, none);
}
void BM_PageTurn(benchmark::State& state) {
    // Home, to the pet selection; then between it and the main menu, over and over.
    game().play("back\nwait 1.5\n");
    measure(
        state,
        [](Game& g, int) {
            if (inTransition()) return;
            static bool toSelection = false;
            if (toSelection)
                g.touch(TouchPhase::Began, 518, 350), g.touch(TouchPhase::Ended, 518, 350);
            else
                g.touch(TouchPhase::Began, 910, 690), g.touch(TouchPhase::Ended, 910, 690);
            toSelection = !toSelection;
        },
        inTransition);
}

#define SCREEN(fn) BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120)
SCREEN(BM_Splash);
SCREEN(BM_MainMenu);
SCREEN(BM_PetSelection);
SCREEN(BM_BathAtRest);
SCREEN(BM_BathShower);
SCREEN(BM_BathCreamRub);
SCREEN(BM_BathCreamStroke1000);
SCREEN(BM_SalonAtRest);
SCREEN(BM_SalonCut);
SCREEN(BM_DressUpRoom);
SCREEN(BM_PageTurn);

}  // namespace

BENCHMARK_MAIN();
