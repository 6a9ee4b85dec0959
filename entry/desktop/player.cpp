#include "player.h"

#include <cstdio>

#include "headless.h"
#include "window_player.h"

namespace player {

int run(const Options& options, const GameHooks& hooks) {
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options.printAssetDir) {
        std::printf("%s\n", builtAssetDir().c_str());
        return 0;
    }
    return options.headless ? runHeadless(options, hooks) : runWindow(options, hooks);
}

}  // namespace player
