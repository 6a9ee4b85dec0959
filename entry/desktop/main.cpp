// quimbletoft: the desktop player and headless runner.
#include <cstdio>

#include "options.h"
#include "player.h"

int main(int argc, char** argv) {
    const player::OptionsResult parsed = player::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quimbletoft: %s\n", parsed.error.c_str());
        return 2;
    }
    return player::run(parsed.options, player::gameHooks());
}
