// The quit question takes the keyboard while it is open. With a window manager it is asked
// to make the question the active window; without one (a kiosk on a bare X server) nobody
// would give the question the focus, so Enter and Escape would go to the game behind it,
// and the player gives the question the focus itself. Nothing happens on other systems.
#pragma once

#include <SDL.h>

#include <atomic>
#include <thread>

namespace player {

class QuestionFocus {
public:
    // Watches, on a thread of its own, for the question's window (a dialog for `parent`)
    // and gives it the keyboard once it is on screen.
    explicit QuestionFocus(SDL_Window* parent);
    // Stops watching; the question has been answered.
    ~QuestionFocus();
    QuestionFocus(const QuestionFocus&) = delete;
    QuestionFocus& operator=(const QuestionFocus&) = delete;

    // Whether the question was given the keyboard (after the destructor's wait, final).
    bool gaveFocus() const { return m_gave.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gave{false};
    bool m_handlerSet = false;
    std::thread m_thread;
};

}  // namespace player
