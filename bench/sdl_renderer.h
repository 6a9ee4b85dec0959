// SDL2's own GL ES 2 renderer on a hidden window, for drawing the same frame as the engine
// and comparing the two. SDL's video must be started first.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/image.h"

namespace qt_bench {

struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_GLContext context = nullptr;  // the renderer's own GL context

    // Stops the program when SDL has no GL ES 2 renderer here: a comparison with another one
    // would say nothing.
    SdlRenderer(int width, int height) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengles2") {
            std::fprintf(stderr, "SDL has no opengles2 renderer here: %s\n", SDL_GetError());
            std::exit(1);
        }
        context = SDL_GL_GetCurrentContext();  // SDL leaves the context it made current
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    // Makes SDL's context current: call it before SDL renders after another context was used.
    // SDL switches to its context only when it runs queued commands, and some calls (setting a
    // render target first of all) go to GL at once, into whichever context is current; in the
    // engine's, that rebinds one of the engine's framebuffers to a texture name of SDL's.
    void use() const { SDL_GL_MakeCurrent(window, context); }

    // A texture of the picture, blended and smoothly scaled as the engine draws it.
    SDL_Texture* upload(const engine::Image& image) const {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // Ends a frame: everything queued is sent to GL and finished. Reading a pixel back
    // waits for the renderer's own context, whichever context SDL left current.
    void finish() const {
        SDL_RenderFlush(renderer);
        uint8_t pixel[4];
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
        benchmark::DoNotOptimize(pixel[0]);
    }
};

}  // namespace qt_bench
