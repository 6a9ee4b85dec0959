// The headless runner's scripts, played in the browser on the same virtual clock: exactly
// 1/60 s a frame, touches in design units delivered at once. The commands run in slices
// between the browser's frames, so the page stays alive during a long script; what a
// script observes does not depend on how the slices fall. Shots and dumps go to the console
// ("shot NAME.png <base64>", "dump NAME.json <json>"), and the end is "script done" or
// "script failed: LINE: REASON". When frames are timed (benchmarks), each frame waits for
// its GL work to be done and writes "frame LINE MICROSECONDS WAIT": the script line whose
// command stepped it, the frame's wall time and what the wait alone costs (a second wait
// with no work left).
#pragma once

#include <string>

#include "engine/scene.h"
#include "game_hooks.h"
#include "script.h"

namespace web {

class ScriptPlayer {
public:
    ScriptPlayer(player::Script script, player::GameHooks hooks, int width, int height, bool timeFrames = false);
    // Runs commands for about `seconds` of wall time. False once the script has ended.
    bool play(double seconds);

private:
    // Carries out one command, or the next frame of a command of many frames; true when the
    // command is complete.
    bool advance(const player::Command& command);
    void step();
    void touch(engine::TouchPhase phase, float x, float y);
    bool shot(const player::Command& command);
    void dump(const player::Command& command);
    void fail(int line, const std::string& reason);

    player::Script m_script;
    player::GameHooks m_hooks;
    int m_width;
    int m_height;
    size_t m_next = 0;    // the command in progress
    long m_progress = 0;  // frames of it done so far (and the touch-down of a drag)
    bool m_frameShown = false;
    bool m_ended = false;
    bool m_timeFrames = false;
};

}  // namespace web
