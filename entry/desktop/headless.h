// The headless runner: the game on SDL's offscreen driver with the GL renderer and the
// silent audio backend, stepped by a virtual clock of exactly 1/60 s a frame and driven by a
// script. Same script, same trace, dumps and shots, every run.
#pragma once

#include <string>

#include "engine/scene.h"
#include "game_hooks.h"
#include "host.h"
#include "options.h"
#include "script.h"

namespace player {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

class HeadlessSession {
public:
    HeadlessSession(Host& host, GameHooks hooks) : m_host(host), m_hooks(std::move(hooks)) {}

    // Starts the game (its renderer initialisation with the window size).
    void start();
    // Runs the commands in order until the end or `quit`. Returns the exit status (0, or 1
    // when a shot or dump could not be written, with the message in error()).
    int run(const Script& script);
    // Runs one frame of the virtual clock.
    void step();

    const std::string& error() const { return m_error; }

private:
    bool execute(const Command& command);
    void touch(engine::TouchPhase phase, float x, float y);
    bool shot(const Command& command);
    bool dump(const Command& command);
    std::string outPath(const std::string& name) const;

    Host& m_host;
    GameHooks m_hooks;
    bool m_frameShown = false;  // the window holds a drawn frame of the current GL context
    bool m_quit = false;
    std::string m_error;
};

// Reads and parses the script, sets the host up and runs the session. Returns the exit
// status: 0 done, 1 failure, 2 bad script line.
int runHeadless(const Options& options, const GameHooks& hooks);

}  // namespace player
