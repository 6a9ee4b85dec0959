// SDL window with an OpenGL ES 2.0 context.
#include "engine/gl_window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/process_state.h"

namespace engine {

// Returns null when the window or its context cannot be made. The attributes are set first because
// SDL reads them while it creates the window and the context; set later, they would not shape this
// window.
std::unique_ptr<GlWindow> GlWindow::create(const WindowSettings& settings) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No depth buffer is asked for: GlesRenderer turns the depth test off and relies on the order
    // of its draws.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // With high DPI allowed, the drawable may have more pixels than the width and height in the
    // settings, so the pixel getters ask SDL for the drawable's size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<GlWindow> window(new GlWindow());
    // Set before createContext(), which reads it to choose the swap interval.
    window->m_vsync = settings.vsync;
    window->m_fullscreen = settings.fullscreen;
    const std::string& title = settings.title.empty() ? appIdentity().name : settings.title;
    window->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                        settings.height, flags);
    if (window->m_window == nullptr) {
        log("GlWindow: cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    // On failure the unique_ptr runs the destructor, which destroys the window already made.
    if (!window->createContext()) return nullptr;
    return window;
}

// Shared by create() and recreateContext(). On success the new context is left current, as GL
// calls that follow need; on failure m_context stays null.
bool GlWindow::createContext() {
    SDL_GLContext context = SDL_GL_CreateContext(m_window);
    if (context == nullptr) {
        log("GlWindow: cannot create a GL ES 2 context: %s", SDL_GetError());
        return false;
    }
    m_context = context;
    SDL_GL_MakeCurrent(m_window, context);
    // The interval applies to the current context, so this has to follow SDL_GL_MakeCurrent().
    SDL_GL_SetSwapInterval(m_vsync ? 1 : 0);
    return true;
}

GlWindow::~GlWindow() {
    if (m_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
}

int GlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int GlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

Size GlWindow::pixelSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool GlWindow::makeCurrent() { return SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0; }

void GlWindow::swap() { SDL_GL_SwapWindow(m_window); }

void GlWindow::finish() { glFinish(); }

bool GlWindow::setFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    // Kept here: some video drivers report the new flags only after their next events.
    m_fullscreen = fullscreen;
    return true;
}

bool GlWindow::isFullscreen() const { return m_fullscreen; }

bool GlWindow::recreateContext() {
    if (m_context != nullptr) {
        // Runs while the old context still exists, since its GL objects cannot be read once it is
        // deleted.
        Director::instance().preserveGraphics();
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        // Cleared so that, if createContext() fails, the destructor does not delete the old
        // context a second time and a later call goes straight to making a new one.
        m_context = nullptr;
    }
    return createContext();
}

}  // namespace engine
