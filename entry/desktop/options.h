// The player's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace player {

struct Options {
    bool headless = false;
    std::optional<std::string> script;  // --script FILE; standard input when absent
    std::string outDir = ".";           // --out DIR: where shots and dumps go
    std::optional<std::string> trace;   // --trace FILE: JSON Lines of every event
    std::optional<std::string> dataDir;     // --data DIR: the writable folder
    std::optional<std::string> galleryDir;  // --gallery DIR
    std::string assetDir;               // --assets DIR; the built assets by default
    bool printAssetDir = false;         // --asset-dir
    bool mute = false;                  // --mute
    bool help = false;                  // --help
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line was good
};

// The folder of the assets built with the player (absolute).
std::string builtAssetDir();

// Parses argv (without argv[0]). Accepts "--name value" and "--name=value".
OptionsResult parseOptions(const std::vector<std::string>& args);
OptionsResult parseOptions(int argc, char** argv);

// The --help text.
std::string usage();

}  // namespace player
