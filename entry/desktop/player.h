// The desktop player's way in: from parsed options to a window or a headless run.
#pragma once

#include "game_hooks.h"
#include "options.h"

namespace player {

// Prints help or the asset folder, or plays in a window, or runs headless. Returns the
// process exit status.
int run(const Options& options, const GameHooks& hooks);

}  // namespace player
