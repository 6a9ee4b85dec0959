// The headless runner: the game on SDL's offscreen driver with the GL renderer and the
// silent audio backend, stepped by a virtual clock of exactly 1/60 s a frame and driven by a
// script. Same script, same trace, dumps and shots, every run.
#pragma once

#include <cstdio>
#include <string>

#include "engine/scene.h"
#include "game_hooks.h"
#include "host.h"
#include "options.h"
#include "script.h"

namespace player {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
// The session waits for the GL to finish its work after this many drawn frames. It never
// swaps, and a software driver would otherwise queue frame after frame, its memory growing
// with the queue. Waiting more often saves little memory and costs much time: each wait
// makes the driver draw a whole frame that it may otherwise drop when the next one clears it.
inline constexpr int kFramesPerFinish = 4;
// Largest script the runner reads; bigger is refused (it would only be a mistake, such as
// /dev/zero given as the script).
inline constexpr size_t kMaxScriptBytes = size_t{256} << 20;

// Makes SIGTERM and SIGINT ask the running session to stop after the frame in progress
// instead of ending the process at once (SDL's own handlers are kept off, too).
void installStopSignals();
// The signal that asked for a stop since installStopSignals(), or 0.
int stopSignal();

class HeadlessSession {
public:
    HeadlessSession(Host& host, GameHooks hooks) : m_host(host), m_hooks(std::move(hooks)) {}
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Starts the game (its renderer initialisation with the window size).
    void start();
    // Runs the commands in order until the end or `quit`. Returns the exit status: 0, or 1
    // when a shot or dump could not be written or the trace file failed (the message in
    // error()), or 128 + the signal number when a stop signal ended it early (stoppedBy()).
    int run(const Script& script);
    // Runs one frame of the virtual clock; with `draw` false only its logic, nothing drawn
    // (for a player that reads no pixels, such as the soak).
    void step(bool draw = true);
    // Waits for the GL to finish every frame instead of every few (benchmarks that time frames).
    void setFinishEveryFrame(bool every) { m_finishEveryFrame = every; }

    const std::string& error() const { return m_error; }
    // The stop signal that ended the run, or 0.
    int stoppedBy() const { return m_stoppedBy; }

private:
    bool execute(const Command& command);
    // Whether the run must end now: a stop signal came, or the trace could not be written.
    bool interrupted();
    void touch(engine::TouchPhase phase, float x, float y);
    bool shot(const Command& command);
    bool dump(const Command& command);
    std::string outPath(const std::string& name) const;
    // Writes a checksum of the frame just drawn to the frame-sums file, when there is one.
    void sumFrame();

    Host& m_host;
    GameHooks m_hooks;
    bool m_frameShown = false;  // the window holds a drawn frame of the current GL context
    bool m_quit = false;
    int m_framesSinceFinish = 0;
    bool m_finishEveryFrame = false;
    int m_stoppedBy = 0;
    bool m_traceFailed = false;
    std::string m_error;
    std::FILE* m_frameSums = nullptr;  // QUIMBLETOFT_FRAME_SUMS: one line a drawn frame
};

// Reads and parses the script, sets the host up and runs the session. Returns the exit
// status: 0 done, 1 failure, 2 bad script line. A stop signal takes everything down (the
// trace closed, the temporary folder removed) and then ends the process by that signal.
int runHeadless(const Options& options, const GameHooks& hooks);

}  // namespace player
