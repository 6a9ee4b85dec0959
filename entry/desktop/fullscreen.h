// Full screen that fills the screen whether or not a window manager runs. With one, SDL asks
// it for a full-screen window (desktop-sized, no mode change). Without one, as on a kiosk
// that starts the game straight on an X server, nobody would act on that request and SDL
// would draw a screen-sized picture into the unchanged window, so the player makes the
// window itself cover the screen, and puts it back when leaving full screen. It stays full
// screen across the window being hidden and shown again.
#pragma once

#include <SDL.h>

namespace player {

// Whether a window manager looks after the window: on X11, the window manager's check window
// (_NET_SUPPORTING_WM_CHECK) is there; on other systems the answer is yes.
bool hasWindowManager(SDL_Window* window);

class FullScreen {
public:
    explicit FullScreen(SDL_Window* window);

    // Switches; returns whether the window system agreed.
    bool set(bool on);
    bool isOn() const { return m_on; }
    // The window was shown again (after being hidden or minimised): put full screen back if
    // the window lost it on the way.
    void windowShown();
    // Whether full screen is made by the player itself (no window manager).
    bool byHand() const { return m_byHand; }

private:
    bool setByHand(bool on);

    SDL_Window* m_window;
    bool m_on = false;
    bool m_byHand = false;
    SDL_Rect m_windowed{};  // the window's place before full screen, when made by hand
};

}  // namespace player
