// The player in a real window: real time, mouse and touchscreen as fingers, Escape and the
// Android back key as the back key, minimising or losing focus as going to the background.
// The picture is letterboxed in any window size and touches follow the same transform.
// Leaving is always asked first ("Quit" or "Keep playing", the default); in kiosk mode only
// a parent's Ctrl+Alt+Q, held for two seconds, asks at all.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "engine/types.h"
#include "fullscreen.h"
#include "game_hooks.h"
#include "host.h"
#include "letterbox.h"
#include "options.h"
#include "window_place.h"

namespace player {

struct WindowMode {
    bool fullscreen = false;  // at the start; F11 switches
    // Full screen, keyboard and pointer grabbed, the back key, the close button and Alt+F4
    // never leave, the cursor hidden on a touchscreen; only Ctrl+Alt+Q held asks to quit.
    bool kiosk = false;
    // The window is sized and placed to fit whole on the display it opens on (the real
    // player; tests choose their window sizes themselves).
    bool fitDisplay = false;
    // Where the window's place is kept between runs; "" keeps none.
    std::string placeFile;
};

// Why the player asks whether to quit.
enum class QuitRequest {
    BackKey,      // the game's "getInstance" (the back key on the splash and the main menu)
    CloseButton,  // the window's close button, or the window manager's Alt+F4
    ParentKeys,   // Ctrl+Alt+Q held for two seconds
};

class WindowPlayer {
public:
    WindowPlayer(Host& host, GameHooks hooks, WindowMode mode = {});
    ~WindowPlayer();
    WindowPlayer(const WindowPlayer&) = delete;
    WindowPlayer& operator=(const WindowPlayer&) = delete;

    // Sets the window up for the mode and starts the game with its frame size.
    void start();
    // Keeps the window's place for the next run, when it is a window (not full screen).
    void rememberPlace();
    // Turns one SDL event into touches, keys, lifecycle calls or a quit. Returns false when
    // the player should stop (SDL's quit event, as on SIGTERM, or a confirmed quit).
    bool handleEvent(const SDL_Event& event);
    // One frame after `elapsed` real seconds: sound, the director's frame (of at most
    // kMaxFrameSeconds), an asked-for screenshot, swap. Does nothing while in the background
    // (the frame loop is stopped there).
    void frame(double elapsed);
    // Runs the real-time loop until the player stops. Returns the exit status.
    int run();

    // Asks "Quit" or "Keep playing" where the mode allows; true when the player will stop.
    bool requestQuit(QuitRequest why);
    bool quitting() const { return m_quit; }

    bool inBackground() const { return m_background; }
    bool isFullscreen() const { return m_fullScreen.isOn(); }
    bool cursorHidden() const { return m_cursorHidden; }
    // Where the game's picture is in the window now.
    const Letterbox& box() const { return m_box; }
    // A touch device of this type sent a finger: a touchscreen (direct) hides the cursor in
    // kiosk mode.
    void noteTouchDevice(SDL_TouchDeviceType type);

    // Asks for a screenshot of the next frame (as F12 does); returns where it will be
    // written, or "" when its folder cannot be made.
    std::string requestScreenshot();
    // Path of the last screenshot written, or "".
    const std::string& lastScreenshot() const { return m_lastScreenshot; }

    // The sign that a picture was saved (an F12 screenshot, a shared picture, a photo): the
    // picture's border blinks white like a camera's flash, drawn by the player over the
    // game's picture, never into it nor into the saved file.
    void flash();
    bool flashing() const { return m_flashLeft > 0; }
    static constexpr double kFlashSeconds = 0.5;

    static constexpr double kParentKeysSeconds = 2.0;
    static constexpr double kMaxFrameSeconds = 0.1;

private:
    void placeOnDisplay(const FrameExtents& frame);
    void fitFrame();
    void updateLayout();
    engine::Vec2 mouseToWindowPixels(int x, int y) const;
    engine::Vec2 fingerToWindowPixels(float x, float y) const;
    void goBackground();
    void goForeground();
    void cancelHeldTouches();
    void forgetInputWhileAsked();
    void drawFlash(double elapsed);
    int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);
    void setFullscreen(bool on);
    void grabInput(bool on);
    void handleKey(const SDL_KeyboardEvent& key, bool down);

    Host& m_host;
    GameHooks m_hooks;
    WindowMode m_mode;
    FullScreen m_fullScreen;
    Letterbox m_box;
    engine::Size m_design{0, 0};  // the window's size as made: the picture at 1:1
    ScreenRect m_usable;          // the usable area of the display the window opened on
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    bool m_background = false;
    bool m_quit = false;
    bool m_cursorHidden = false;
    std::optional<double> m_parentKeysHeld;  // seconds Ctrl+Alt+Q has been held, while held
    bool m_mouseDown = false;
    Uint8 m_mouseButton = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> m_fingers;
    std::map<int, engine::Vec2> m_lastPoint;  // last frame point of each held touch id
    int m_nextFinger = 1;                     // id 0 is the mouse
    double m_flashLeft = 0;                   // seconds of the flash still to show
    std::string m_pendingScreenshot;
    std::string m_lastScreenshot;
};

// The question asked before quitting, with "Keep playing" as the default.
engine::Question quitQuestion();

// Sets the host up with a window and plays until it stops; `warnings` (from reading the
// config files) are reported once the log is open. Returns the exit status: 0, 1 when the
// window cannot be made, 2 when there is no display at all.
int runWindow(const Options& options, const GameHooks& hooks, const std::vector<std::string>& warnings = {});

}  // namespace player
