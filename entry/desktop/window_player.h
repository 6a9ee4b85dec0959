// The player in a real window: real time, mouse and touchscreen as fingers, Escape and the
// Android back key as the back key, minimising or losing focus as going to the background.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "engine/types.h"
#include "game_hooks.h"
#include "host.h"
#include "options.h"

namespace player {

class WindowPlayer {
public:
    WindowPlayer(Host& host, GameHooks hooks);

    // Starts the game with the window's pixel size.
    void start();
    // Turns one SDL event into touches, keys, lifecycle calls or a quit. Returns false when
    // the player should stop (the window was closed, or the game asked to leave).
    bool handleEvent(const SDL_Event& event);
    // One frame of dt seconds: sound, the director's frame, an asked-for screenshot, swap.
    // Does nothing while in the background (the frame loop is stopped there).
    void frame(double dt);
    // Runs the real-time loop until the window is closed. Returns the exit status.
    int run();

    bool inBackground() const { return m_background; }
    // Asks for a screenshot of the next frame (as F12 does); returns where it will be written.
    std::string requestScreenshot();
    // Path of the last screenshot written, or "".
    const std::string& lastScreenshot() const { return m_lastScreenshot; }

private:
    engine::Vec2 mouseToPixels(int x, int y) const;
    engine::Vec2 fingerToPixels(float x, float y) const;
    void goBackground();
    void goForeground();
    void cancelHeldTouches();
    int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);

    Host& m_host;
    GameHooks m_hooks;
    bool m_background = false;
    bool m_mouseDown = false;
    Uint8 m_mouseButton = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> m_fingers;
    std::map<int, engine::Vec2> m_lastPoint;  // last view point of each held touch id
    int m_nextFinger = 1;                     // id 0 is the mouse
    std::string m_pendingScreenshot;
    std::string m_lastScreenshot;
};

// Sets the host up with a window and plays until it is closed. Returns the exit status.
int runWindow(const Options& options, const GameHooks& hooks);

}  // namespace player
