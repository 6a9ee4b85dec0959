#include "window_player.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "gallery.h"

namespace player {

WindowPlayer::WindowPlayer(Host& host, GameHooks hooks) : m_host(host), m_hooks(std::move(hooks)) {}

void WindowPlayer::start() {
    engine::GlWindow& window = *m_host.window();
    if (m_hooks.rendererInit) m_hooks.rendererInit(window.pixelWidth(), window.pixelHeight());
}

engine::Vec2 WindowPlayer::mouseToPixels(int x, int y) const {
    // Mouse positions are in window units; the director works in drawable pixels.
    SDL_Window* w = m_host.window()->sdlWindow();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    const engine::GlWindow& window = *m_host.window();
    const float sx = ww > 0 ? static_cast<float>(window.pixelWidth()) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(window.pixelHeight()) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

engine::Vec2 WindowPlayer::fingerToPixels(float x, float y) const {
    const engine::GlWindow& window = *m_host.window();
    return {x * static_cast<float>(window.pixelWidth()), y * static_cast<float>(window.pixelHeight())};
}

int WindowPlayer::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    const auto key = std::make_pair(touch, finger);
    if (auto it = m_fingers.find(key); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    const int id = m_nextFinger++;
    m_fingers[key] = id;
    return id;
}

void WindowPlayer::cancelHeldTouches() {
    engine::Director& director = engine::Director::instance();
    for (const auto& [id, point] : m_lastPoint) director.queueTouch(engine::TouchPhase::Cancelled, id, point);
    m_lastPoint.clear();
    m_fingers.clear();
    m_mouseDown = false;
}

void WindowPlayer::goBackground() {
    if (m_background) return;
    m_background = true;
    cancelHeldTouches();
    if (m_hooks.enterBackground) m_hooks.enterBackground();
}

void WindowPlayer::goForeground() {
    if (!m_background) return;
    if (SDL_GetWindowFlags(m_host.window()->sdlWindow()) & SDL_WINDOW_MINIMIZED) return;
    m_background = false;
    if (m_hooks.enterForeground) m_hooks.enterForeground();
}

std::string WindowPlayer::requestScreenshot() {
    namespace fs = std::filesystem;
    const std::tm now = localNow();
    for (int n = 1;; ++n) {
        std::string name = galleryFileName(now, n, ".png");
        name.replace(0, std::string("Quimbletoft").size(), "quimbletoft-screenshot");
        const std::string path = m_host.outDir() + name;
        if (!fs::exists(path)) {
            m_pendingScreenshot = path;
            return path;
        }
    }
}

bool WindowPlayer::handleEvent(const SDL_Event& e) {
    engine::Director& director = engine::Director::instance();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    director.setFrameSize(m_host.window()->pixelSize());
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    goBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    goForeground();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || m_mouseDown || m_background) break;
            m_mouseDown = true;
            m_mouseButton = e.button.button;
            m_lastPoint[0] = mouseToPixels(e.button.x, e.button.y);
            director.queueTouch(engine::TouchPhase::Began, 0, m_lastPoint[0]);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            m_lastPoint[0] = mouseToPixels(e.motion.x, e.motion.y);
            director.queueTouch(engine::TouchPhase::Moved, 0, m_lastPoint[0]);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || !m_mouseDown || e.button.button != m_mouseButton) break;
            m_mouseDown = false;
            m_lastPoint.erase(0);
            director.queueTouch(engine::TouchPhase::Ended, 0, mouseToPixels(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            if (m_background) break;
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, true);
            m_lastPoint[id] = fingerToPixels(e.tfinger.x, e.tfinger.y);
            director.queueTouch(engine::TouchPhase::Began, id, m_lastPoint[id]);
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) break;
            m_lastPoint[id] = fingerToPixels(e.tfinger.x, e.tfinger.y);
            director.queueTouch(engine::TouchPhase::Moved, id, m_lastPoint[id]);
            break;
        }
        case SDL_FINGERUP: {
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
            if (id < 0) break;
            m_fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
            m_lastPoint.erase(id);
            director.queueTouch(engine::TouchPhase::Ended, id, fingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    director.queueBackKey();
                    break;
                case SDLK_F11: {
                    engine::GlWindow& window = *m_host.window();
                    window.setFullscreen(!window.isFullscreen());
                    director.setFrameSize(window.pixelSize());
                    break;
                }
                case SDLK_F12:
                    requestScreenshot();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

void WindowPlayer::frame(double dt) {
    if (m_background) return;
    engine::audio().advance(dt);
    engine::Director& director = engine::Director::instance();
    director.mainLoop(dt);
    engine::GlWindow& window = *m_host.window();
    if (!m_pendingScreenshot.empty()) {
        engine::Image image = director.renderer().readFramebuffer(window.pixelWidth(), window.pixelHeight());
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        if (engine::savePng(image, m_pendingScreenshot)) {
            m_lastScreenshot = m_pendingScreenshot;
            engine::log("[desktop] screenshot saved to %s", m_pendingScreenshot.c_str());
        } else {
            engine::log("[desktop] could not save the screenshot %s", m_pendingScreenshot.c_str());
        }
        m_pendingScreenshot.clear();
    }
    window.swap();
}

int WindowPlayer::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event event;
        if (m_background) {
            // The frame loop is stopped: sleep until something happens.
            if (SDL_WaitEventTimeout(&event, 100) && !handleEvent(event)) return 0;
            last = SDL_GetPerformanceCounter();
        }
        while (SDL_PollEvent(&event)) {
            if (!handleEvent(event)) return 0;
        }
        const Uint64 start = SDL_GetPerformanceCounter();
        const double dt = std::min(0.1, static_cast<double>(start - last) / frequency);
        last = start;
        frame(dt);
        // Vsync paces the loop where the driver has it; otherwise sleep out the frame.
        const double interval = engine::Director::instance().animationInterval();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
}

int runWindow(const Options& options, const GameHooks& hooks) {
    Host host;
    auto leave = [] {
        // The desktop form of leaving the app: the player closes as if the window was closed.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    engine::WindowSettings settings;
    if (!host.install(options, false, leave) || !host.openWindow(settings)) {
        std::fprintf(stderr, "quimbletoft: %s\n", host.error().c_str());
        return 1;
    }
    SDL_Window* sdlWindow = host.window()->sdlWindow();
    engine::setMessageBoxPresenter([sdlWindow](const std::string& message, const std::string& title) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), sdlWindow);
    });
    WindowPlayer player(host, hooks);
    player.start();
    const int status = player.run();
    host.shutdown();
    return status;
}

}  // namespace player
