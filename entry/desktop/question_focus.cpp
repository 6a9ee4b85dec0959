#include "question_focus.h"

#include <SDL_syswm.h>

#include <chrono>
#include <string>

#if QT_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "fullscreen.h"

namespace player {

namespace {

#if QT_HAVE_X11
constexpr auto kGiveUpAfter = std::chrono::seconds(10);

// Errors of the watcher's own connection (a question closed between looking and focusing)
// are nobody's business; any other goes to the handler that was there before.
std::atomic<Display*> g_watcher{nullptr};
XErrorHandler g_before = nullptr;
int ignoreWatcherErrors(Display* display, XErrorEvent* error) {
    if (display == g_watcher.load()) return 0;
    return g_before ? g_before(display, error) : 0;
}

::Window transientFor(Display* display, ::Window window) {
    ::Window owner = 0;
    return XGetTransientForHint(display, window, &owner) ? owner : 0;
}

// The viewable window that is a dialog for `parent`, searched a few levels down (a window
// manager puts each window into a frame of its own), or 0.
::Window findDialog(Display* display, ::Window from, ::Window parent, int depth) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, from, &root, &up, &children, &count)) return 0;
    ::Window found = 0;
    for (unsigned i = count; i-- > 0 && !found;) {  // the top of the stack first
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
        if (transientFor(display, children[i]) == parent)
            found = children[i];
        else if (depth > 0)
            found = findDialog(display, children[i], parent, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

void activate(Display* display, ::Window dialog, bool windowManager) {
    if (windowManager) {
        // The desktop rules' way to ask for the focus, as an application (source 1).
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = dialog;
        e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XRaiseWindow(display, dialog);
        XSetInputFocus(display, dialog, RevertToParent, CurrentTime);
    }
    XSync(display, False);
}
#endif

}  // namespace

QuestionFocus::QuestionFocus(SDL_Window* parent) {
#if QT_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!parent || !SDL_GetWindowWMInfo(parent, &info) || info.subsystem != SDL_SYSWM_X11) return;
    const std::string name = DisplayString(info.info.x11.display);
    const ::Window window = info.info.x11.window;
    const bool windowManager = hasWindowManager(parent);
    g_before = XSetErrorHandler(ignoreWatcherErrors);
    m_handlerSet = true;
    m_thread = std::thread([this, name, window, windowManager] {
        Display* display = XOpenDisplay(name.c_str());
        if (!display) return;
        g_watcher.store(display);
        const auto end = std::chrono::steady_clock::now() + kGiveUpAfter;
        while (!m_stop.load() && std::chrono::steady_clock::now() < end) {
            if (const ::Window dialog = findDialog(display, DefaultRootWindow(display), window, 2)) {
                activate(display, dialog, windowManager);
                m_gave.store(true);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        g_watcher.store(nullptr);
        XCloseDisplay(display);
    });
#else
    (void)parent;
#endif
}

QuestionFocus::~QuestionFocus() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
#if QT_HAVE_X11
    if (m_handlerSet) XSetErrorHandler(g_before);
    g_before = nullptr;
#endif
}

}  // namespace player
