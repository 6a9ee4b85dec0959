// Drawing costs on the GL ES 2 backend, measured on an offscreen window of 1024 x 768:
//   frame of 2 full-screen pictures and 200 turned sprites of one texture;
//   frame of 200 sprites over 20 textures (interleaved, and grouped by texture);
//   1,000 brush stamps into a render texture, each its own begin/draw/end pass;
//   a cream stroke: one move of 1,000 design units (1,000 stamps of a 48 x 48 brush) into a
//   canvas of the window's size, plus the next frame showing the canvas over the scene,
//   stamped one by one and in one pass, and the same with SDL2's renderer;
//   a frame of the page turn between two such screens, forwards and backwards;
//   building and releasing a scene of 300 sprites;
//   keeping the last frame: a small change over a full scene, drawn into the window's own
//   buffer and into an off-screen copy blitted to the window, beside the whole frame drawn
//   and the way the window's EGL surface allows (named in the label).
// The two frame cases also run with SDL2's own GL ES 2 renderer, so the ratio shows. Every
// frame ends with glFinish, so the GPU's work is in the time.
// Run: SDL_VIDEODRIVER=offscreen ./bench_render
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/frame_keeping.h"
#include "engine/gl_window.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/transition.h"

#include "bench_window.h"
#include "sdl_renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A picture with a soft round alpha shape and a colour of its own.
Image makePicture(int w, int h, int seed) {
    Image image = Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            p[0] = static_cast<uint8_t>(seed * 37 + x);
            p[1] = static_cast<uint8_t>(seed * 91 + y);
            p[2] = static_cast<uint8_t>(seed * 53);
            p[3] = static_cast<uint8_t>(d >= 1.0f ? 0 : 255 * (1.0f - d * d));
        }
    return image;
}

Image opaquePicture(int w, int h, int seed) {
    Image image = makePicture(w, h, seed);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

// The engine's window, director and an asset folder, made once for the whole run.
struct World {
    std::unique_ptr<GlWindow> window;
    std::filesystem::path assets;

    World() {
        window = qt_bench::openHiddenGlWindow();
        assets = std::filesystem::temp_directory_path() / ("qt_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(assets);
        savePng(makePicture(48, 48, 3), (assets / "sprite.png").string());
        setAssetRoot(assets.string() + "/");
        Director& d = Director::instance();
        d.setRenderer(createGlesRenderer());
        d.setDesignResolution({kWidth, kHeight}, ResolutionPolicy::ExactFit);
        d.setFrameSize({kWidth, kHeight});
    }
    ~World() { std::filesystem::remove_all(assets); }

    // The engine's context is current again (SDL's renderer may have taken it).
    void use() { window->makeCurrent(); }
};

World& world() {
    static World w;
    return w;
}

TexturePtr texture(const std::string& name, const Image& image) { return std::make_shared<Texture>(name, image); }

void reportStats(benchmark::State& state) {
    const RendererStats s = Director::instance().renderer().stats();
    state.counters["drawCalls"] = static_cast<double>(s.drawCalls);
    state.counters["quads"] = static_cast<double>(s.quads);
}

// Runs frames of the scene through the director until the benchmark is done.
void runFrames(benchmark::State& state, const ScenePtr& scene, const std::vector<SpritePtr>& turning) {
    Director& d = Director::instance();
    d.runWithScene(scene);
    d.mainLoop(1.0 / 60.0);
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 1.0f;
        for (size_t i = 0; i < turning.size(); ++i) turning[i]->setRotation(angle + static_cast<float>(i));
        d.drawScene();
        glFinish();
    }
    reportStats(state);
    d.reset();
}

// --- (a) two full-screen pictures and 200 turned sprites of one texture --------------------

void BM_Engine_Frame_TwoPictures_200TurnedSprites(benchmark::State& state) {
    world().use();
    auto scene = Scene::create();
    for (int i = 0; i < 2; ++i) {
        auto picture =
            Sprite::createWithTexture(texture("full" + std::to_string(i), opaquePicture(kWidth, kHeight, i)));
        picture->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        picture->setOpacity(i == 0 ? 255 : 128);
        scene->addChild(picture, i);
    }
    auto shared = texture("ball", makePicture(64, 64, 7));
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < 200; ++i) {
        auto s = Sprite::createWithTexture(shared);
        s->setPosition(static_cast<float>(40 + (i * 97) % 950), static_cast<float>(40 + (i * 61) % 690));
        scene->addChild(s, 5);
        sprites.push_back(s);
    }
    runFrames(state, scene, sprites);
}
BENCHMARK(BM_Engine_Frame_TwoPictures_200TurnedSprites)->Unit(benchmark::kMillisecond);

// --- (b) 200 sprites of 20 textures --------------------------------------------------------

void BM_Engine_Frame_200Sprites_20Textures(benchmark::State& state) {
    world().use();
    const bool grouped = state.range(0) != 0;
    std::vector<TexturePtr> textures;
    for (int t = 0; t < 20; ++t) textures.push_back(texture("t" + std::to_string(t), makePicture(64, 64, t)));
    auto scene = Scene::create();
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < 200; ++i) {
        auto s = Sprite::createWithTexture(textures[grouped ? i / 10 : i % 20]);
        s->setPosition(static_cast<float>(40 + (i * 97) % 950), static_cast<float>(40 + (i * 61) % 690));
        scene->addChild(s);
        sprites.push_back(s);
    }
    state.SetLabel(grouped ? "grouped by texture" : "textures interleaved");
    runFrames(state, scene, sprites);
}
BENCHMARK(BM_Engine_Frame_200Sprites_20Textures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- The same two frames with SDL2's renderer ---------------------------------------------

// SDL's renderer, made after the engine's window, which starts SDL's video.
using SdlWorld = qt_bench::SdlRenderer;

SdlWorld& sdlWorld() {
    world();
    static SdlWorld w(kWidth, kHeight);
    return w;
}

void BM_Sdl_Frame_TwoPictures_200TurnedSprites(benchmark::State& state) {
    SdlWorld& s = sdlWorld();
    SDL_Texture* full[2] = {s.upload(opaquePicture(kWidth, kHeight, 0)), s.upload(opaquePicture(kWidth, kHeight, 1))};
    SDL_SetTextureAlphaMod(full[1], 128);
    SDL_Texture* ball = s.upload(makePicture(64, 64, 7));
    double angle = 0.0;
    for (auto _ : state) {
        angle += 1.0;
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_RenderCopy(s.renderer, full[0], nullptr, nullptr);
        SDL_RenderCopy(s.renderer, full[1], nullptr, nullptr);
        for (int i = 0; i < 200; ++i) {
            const SDL_FRect dst{static_cast<float>(8 + (i * 97) % 950), static_cast<float>(8 + (i * 61) % 690), 64, 64};
            SDL_RenderCopyExF(s.renderer, ball, nullptr, &dst, angle + i, nullptr, SDL_FLIP_NONE);
        }
        s.finish();
    }
    SDL_DestroyTexture(full[0]);
    SDL_DestroyTexture(full[1]);
    SDL_DestroyTexture(ball);
}
BENCHMARK(BM_Sdl_Frame_TwoPictures_200TurnedSprites)->Unit(benchmark::kMillisecond);

void BM_Sdl_Frame_200Sprites_20Textures(benchmark::State& state) {
    SdlWorld& s = sdlWorld();
    const bool grouped = state.range(0) != 0;
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < 20; ++t) textures.push_back(s.upload(makePicture(64, 64, t)));
    double angle = 0.0;
    for (auto _ : state) {
        angle += 1.0;
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        for (int i = 0; i < 200; ++i) {
            const SDL_FRect dst{static_cast<float>(8 + (i * 97) % 950), static_cast<float>(8 + (i * 61) % 690), 64, 64};
            SDL_RenderCopyExF(s.renderer, textures[grouped ? i / 10 : i % 20], nullptr, &dst, angle + i, nullptr,
                              SDL_FLIP_NONE);
        }
        s.finish();
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    state.SetLabel(grouped ? "grouped by texture" : "textures interleaved");
}
BENCHMARK(BM_Sdl_Frame_200Sprites_20Textures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- (c) 1,000 brush stamps into a render texture ------------------------------------------

void BM_Engine_1000BrushStamps(benchmark::State& state) {
    world().use();
    auto canvas = RenderTexture::create(kWidth, kHeight);
    auto brush = Sprite::createWithTexture(texture("brush", makePicture(64, 64, 1)));
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    canvas->beginWithClear({0.8f, 0.6f, 0.4f, 1.0f});
    canvas->end();
    float t = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            t += 1.0f;
            brush->setPosition(512.0f + 400.0f * std::cos(t * 0.003f), 384.0f + 300.0f * std::sin(t * 0.007f));
            canvas->begin();
            canvas->setColorMask({false, false, false, true});
            canvas->drawNode(*brush);
            canvas->end();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Engine_1000BrushStamps)->Unit(benchmark::kMillisecond);

// --- (d) a cream stroke: one move of 1,000 units, then the next frame ----------------------

// The move: from the last stamped point 1,000 units diagonally across the window.
constexpr Vec2 kStrokeFrom{12.0f, 84.0f};
constexpr Vec2 kStrokeTo{812.0f, 684.0f};

// A bath at rest: the background and the pet under the canvas, the canvas over everything.
void BM_Engine_CreamStroke(benchmark::State& state) {
    world().use();
    // 0: stamp by stamp, 1: in one pass, 2: no stroke, the frame alone.
    const int how = static_cast<int>(state.range(0));
    Director& d = Director::instance();
    auto scene = Scene::create();
    auto background = Sprite::createWithTexture(texture("bath", opaquePicture(kWidth, kHeight, 2)));
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background, 0);
    auto pet = Sprite::createWithTexture(texture("pet", makePicture(500, 600, 4)));
    pet->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(pet, 1);
    auto canvas = RenderTexture::create(kWidth, kHeight);
    canvas->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(canvas, 3);
    auto brush = Sprite::createWithTexture(texture("brush", makePicture(48, 48, 1)));
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    scene->addChild(brush, -1);
    canvas->beginWithClear({0.8f, 0.6f, 0.4f, 1.0f});
    canvas->end();
    d.runWithScene(scene);
    d.mainLoop(1.0 / 60.0);
    glFinish();

    std::vector<Vec2> stamps;
    const Rect reach = canvas->stampReach(*brush);
    const double cpuStart = qt_bench::processCpuMs();
    for (auto _ : state) {
        stamps.clear();
        appendStampPositions(kStrokeFrom, kStrokeTo, reach, stamps);
        if (how == 1) {
            canvas->eraseAlongStroke(*brush, stamps);
        } else if (how == 0) {
            for (const Vec2 p : stamps) {
                brush->setPosition(p);
                canvas->begin();
                canvas->setColorMask({false, false, false, true});
                canvas->drawNode(*brush);
                canvas->end();
            }
        }
        d.mainLoop(1.0 / 60.0);
        glFinish();
    }
    state.counters["processCpuMs"] = (qt_bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["stamps"] = static_cast<double>(stamps.size());
    state.SetLabel(how == 0 ? "stamp by stamp" : how == 1 ? "one pass" : "the frame alone");
    d.reset();
}
BENCHMARK(BM_Engine_CreamStroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with SDL's renderer: a target texture erased by a custom blend mode (colour kept,
// alpha times one minus the brush's alpha), one SDL_RenderCopy per stamp, then the frame.
void BM_Sdl_CreamStroke(benchmark::State& state) {
    SdlWorld& s = sdlWorld();
    SDL_Texture* background = s.upload(opaquePicture(kWidth, kHeight, 2));
    SDL_Texture* pet = s.upload(makePicture(500, 600, 4));
    SDL_Texture* brush = s.upload(makePicture(48, 48, 1));
    const SDL_BlendMode erase =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(brush, erase) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* canvas =
        SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(s.renderer, canvas);
    SDL_SetRenderDrawColor(s.renderer, 204, 153, 102, 255);
    SDL_RenderClear(s.renderer);
    SDL_SetRenderTarget(s.renderer, nullptr);

    std::vector<Vec2> stamps;
    const Rect sdlReach{-48.0f, -48.0f, kWidth + 96.0f, kHeight + 96.0f};  // the canvas grown by the brush
    const double cpuStart = qt_bench::processCpuMs();
    for (auto _ : state) {
        stamps.clear();
        appendStampPositions(kStrokeFrom, kStrokeTo, sdlReach, stamps);
        SDL_SetRenderTarget(s.renderer, canvas);
        for (const Vec2 p : stamps) {
            // SDL's y axis points down.
            const SDL_FRect dst{p.x - 24.0f, static_cast<float>(kHeight) - p.y - 24.0f, 48.0f, 48.0f};
            SDL_RenderCopyF(s.renderer, brush, nullptr, &dst);
        }
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_RenderCopy(s.renderer, background, nullptr, nullptr);
        const SDL_Rect petBox{(kWidth - 500) / 2, (kHeight - 600) / 2, 500, 600};
        SDL_RenderCopy(s.renderer, pet, nullptr, &petBox);
        SDL_RenderCopy(s.renderer, canvas, nullptr, nullptr);
        s.finish();
    }
    state.counters["processCpuMs"] = (qt_bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["stamps"] = static_cast<double>(stamps.size());
    SDL_DestroyTexture(canvas);
    SDL_DestroyTexture(brush);
    SDL_DestroyTexture(pet);
    SDL_DestroyTexture(background);
}
BENCHMARK(BM_Sdl_CreamStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- (e) a frame of the page turn ----------------------------------------------------------

// A screen: a full-screen background and 200 sprites over it.
ScenePtr screen(int seed) {
    auto scene = Scene::create();
    auto background =
        Sprite::createWithTexture(texture("screen" + std::to_string(seed), opaquePicture(kWidth, kHeight, seed)));
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background);
    auto ball = texture("ball" + std::to_string(seed), makePicture(64, 64, seed + 1));
    for (int i = 0; i < 200; ++i) {
        auto s = Sprite::createWithTexture(ball);
        s->setPosition(static_cast<float>(40 + (i * 97) % 950), static_cast<float>(40 + (i * 61) % 690));
        scene->addChild(s, 1);
    }
    return scene;
}

// Frames of a slow turn, measured from half way on.
void BM_Engine_PageTurnFrame(benchmark::State& state) {
    world().use();
    const bool backwards = state.range(0) != 0;
    Director& d = Director::instance();
    d.runWithScene(screen(1));
    d.mainLoop(1.0 / 60.0);
    d.replaceScene(TransitionPageTurn::create(1000.0, screen(5), backwards));
    d.mainLoop(1.0 / 60.0);
    d.mainLoop(500.0);
    auto* turn = dynamic_cast<TransitionScene*>(d.runningScene());
    for (auto _ : state) {
        d.mainLoop(0.1);
        glFinish();
    }
    state.counters["progress"] = turn != nullptr ? turn->progress() : -1.0;
    state.SetLabel(backwards ? "backwards" : "forwards");
    d.reset();
}
BENCHMARK(BM_Engine_PageTurnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// --- (f) building and releasing a scene of 300 sprites -----------------------------------

void BM_Engine_BuildAndRelease_300Sprites(benchmark::State& state) {
    world().use();
    Director::instance().textureCache().addImage("sprite.png");  // loaded once, as a screen's pictures are
    for (auto _ : state) {
        auto scene = Scene::create();
        auto layer = std::make_shared<Layer>();
        layer->init();
        scene->addChild(layer);
        for (int i = 0; i < 300; ++i) {
            auto s = Sprite::create("sprite.png");
            s->setPosition(static_cast<float>(i % 30) * 30.0f, static_cast<float>(i / 30) * 60.0f);
            layer->addChild(s, i % 5, i);
        }
        benchmark::DoNotOptimize(scene.get());
        scene.reset();
    }
    Director::instance().textureCache().removeAllTextures();
}
BENCHMARK(BM_Engine_BuildAndRelease_300Sprites)->Unit(benchmark::kMicrosecond);

// --- (g) keeping the last frame -------------------------------------------------------------

// A full-screen picture and 200 still sprites, one 48 x 48 sprite moving a little each frame,
// and the window swapped: 0 draws the damage into the window's own buffer, 1 into an
// off-screen copy blitted whole to the window at the end of the frame, 2 draws the frame whole,
// 3 keeps the frame as the window's EGL surface allows (chooseFrameKeeping(): its buffer's
// age, its buffer kept on swap, or the copy), as the desktop and Android hosts do. Run on
// an X server with SDL_VIDEO_X11_FORCE_EGL=1 for a real window surface; SDL's offscreen
// driver gives a pbuffer, which offers neither and gets the copy.
void BM_Engine_FrameKeeping(benchmark::State& state) {
    world().use();
    const int how = static_cast<int>(state.range(0));
    Director& d = Director::instance();
    std::unique_ptr<FrameKeeping> chosen = chooseFrameKeeping(currentEglSurface());
    const std::string choice(chosen->name());
    if (how == 3)
        d.setFrameKeeping(std::move(chosen));
    else
        d.setFrameKeeping(how == 1 ? keepOffscreenCopy() : keepWindowBuffer());
    d.setFullRedraw(how == 2);
    auto scene = Scene::create();
    auto background = Sprite::createWithTexture(texture("bath", opaquePicture(kWidth, kHeight, 2)));
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background);
    const TexturePtr small = texture("sprite", makePicture(48, 48, 5));
    for (int i = 0; i < 200; ++i) {
        auto s = Sprite::createWithTexture(small);
        s->setPosition(static_cast<float>(40 + (i * 97) % 940), static_cast<float>(40 + (i * 61) % 690));
        scene->addChild(s);
    }
    auto moving = Sprite::createWithTexture(small);
    scene->addChild(moving);
    d.runWithScene(scene);
    d.mainLoop(1.0 / 60.0);
    float t = 0.0f;
    double redrawn = 0.0;
    for (auto _ : state) {
        t += 1.0f;
        moving->setPosition(512.0f + 100.0f * std::cos(t * 0.05f), 384.0f + 100.0f * std::sin(t * 0.05f));
        d.drawScene();
        world().window->swap();
        glFinish();
        redrawn += static_cast<double>(d.lastFrame().pixels) / (kWidth * kHeight);
    }
    state.counters["redrawn"] = redrawn / static_cast<double>(state.iterations());
    state.SetLabel(std::string(how == 0   ? "window buffer"
                               : how == 1 ? "off-screen copy"
                               : how == 2 ? "whole frame"
                                          : "as the EGL surface allows") +
                   "; the EGL surface gives: " + choice);
    d.setFullRedraw(false);
    d.setFrameKeeping(keepOffscreenCopy());
    d.reset();
}
BENCHMARK(BM_Engine_FrameKeeping)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
