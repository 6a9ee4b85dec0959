#include "fullscreen.h"

#include <SDL_syswm.h>

#if QT_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "player_log.h"

namespace player {

namespace {

#if QT_HAVE_X11
// The window id that `property` of `window` names, or 0.
::Window windowProperty(Display* display, ::Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window result = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
        result = *reinterpret_cast<::Window*>(data);
    }
    if (data) XFree(data);
    return result;
}
#endif

}  // namespace

bool hasWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if QT_HAVE_X11
    if (info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        // A window manager that follows the desktop rules names a child window that names itself.
        const ::Window child = windowProperty(display, DefaultRootWindow(display), check);
        return child != 0 && windowProperty(display, child, check) == child;
    }
#endif
    return info.subsystem != SDL_SYSWM_UNKNOWN;
}

FullScreen::FullScreen(SDL_Window* window) : m_window(window) {}

bool FullScreen::set(bool on) {
    if (on == m_on) return true;
    if (on) m_byHand = !hasWindowManager(m_window);
    const bool ok =
        m_byHand ? setByHand(on) : SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!ok) {
        warn("cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        return false;
    }
    m_on = on;
    return true;
}

bool FullScreen::setByHand(bool on) {
    if (on) {
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        SDL_Rect screen{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return false;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, screen.x, screen.y);
        SDL_SetWindowSize(m_window, screen.w, screen.h);
        SDL_RaiseWindow(m_window);
        // With nobody to give the keyboard to the window, it takes it itself.
        SDL_SetWindowInputFocus(m_window);
    } else {
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        SDL_SetWindowBordered(m_window, SDL_TRUE);
    }
    return true;
}

void FullScreen::windowShown() {
    if (!m_on) return;
    if (m_byHand) {
        SDL_RaiseWindow(m_window);
        SDL_SetWindowInputFocus(m_window);
        return;
    }
    // A window manager drops the full-screen state of a window that was hidden (withdrawn);
    // ask for it again when SDL's flags and the window's real size disagree.
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && (w != screen.w || h != screen.h)) {
        SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

}  // namespace player
