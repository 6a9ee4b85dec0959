/*
 * Picks what the process does from the parsed options and returns its exit status: help comes
 * first, then the asset folder, then a headless run, and the window when none of these was asked
 * for.
 */
#include "player.h"

#include <cstdio>
#include <filesystem>

#include "config.h"
#include "headless.h"
#include "window_player.h"

namespace player {

int run(const Options& options, const GameHooks& hooks) {
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (options.printAssetDir) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(options.assetDir, ec);
        std::printf("%s\n", ec ? options.assetDir.c_str() : folder.lexically_normal().c_str());
        return 0;
    }
    // Returns before the config files are read, so their settings reach only the window.
    if (options.headless) return runHeadless(options, hooks);
    // The config files are the parent's settings for the window; the command line wins.
    Options window = options;
    const ConfigResult config = readConfig(configFiles());
    applyConfig(window, config.settings);
    return runWindow(window, hooks, config.warnings);
}

}  // namespace player
