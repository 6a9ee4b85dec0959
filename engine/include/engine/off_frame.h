// Work that must not hold a frame, such as encoding and writing a picture. It runs off the
// main thread, one job after another in the order asked for, and its completion runs on the
// main thread at the start of a frame once the work is done (Director::mainLoop), so the game
// hears of the result on the thread where everything else happens.
//
// Hosts: the work runs on one thread of the engine's own. A host without threads (the
// browser) can run the queued work itself between frames with finishOffFrameWork(); the order
// of the work and of the completions is the same either way.
#pragma once

#include <functional>

namespace engine {

// Queues `work` (off the main thread; it must touch only what it owns) and `done` (on the
// main thread, after `work` returned). Either may be empty.
void runOffFrame(std::function<void()> work, std::function<void()> done);
// Runs, on this thread and in order, the completions of the work that is done. With `wait`,
// first waits for all the work queued so far. The director calls it at the start of each frame.
void runOffFrameCompletions(bool wait);
// Waits for all the work queued so far and runs its completions.
inline void finishOffFrameWork() { runOffFrameCompletions(true); }
// Waits for the work queued so far and drops its completions unrun (Director::reset).
void dropOffFrameWork();

}  // namespace engine
