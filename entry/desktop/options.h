// The player's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace player {

struct Options {
    bool headless = false;
    std::optional<std::string> script;      // --script FILE; standard input when absent
    std::optional<std::string> outDir;      // --out DIR: where shots, dumps and F12 screenshots go
    std::optional<std::string> trace;       // --trace FILE: JSON Lines of every event
    std::optional<std::string> dataDir;     // --data DIR: the writable folder
    std::optional<std::string> galleryDir;  // --gallery DIR
    std::string assetDir;                   // --assets DIR; the installed or built assets by default
    bool printAssetDir = false;             // --asset-dir
    bool help = false;                      // --help

    // The parent's settings, each with its opposite, so that the command line can undo what
    // a config file says; the config files fill in what these leave open (unset is off).
    std::optional<bool> fullscreen;  // --fullscreen (true) / --windowed (false)
    std::optional<bool> kiosk;       // --kiosk / --no-kiosk
    std::optional<bool> mute;        // --mute / --no-mute: start with sound off
    std::optional<bool> verbose;     // --verbose / --no-verbose: the game's log lines on the terminal too

    bool isKiosk() const { return kiosk.value_or(false); }
    bool isMuted() const { return mute.value_or(false); }
    bool isVerbose() const { return verbose.value_or(false); }
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line was good
};

// The folder of the assets built with the player (absolute); an installed player uses
// defaultAssetDir() (install_paths.h).
std::string builtAssetDir();

// Parses argv (without argv[0]). Accepts "--name value" and "--name=value".
OptionsResult parseOptions(const std::vector<std::string>& args);
OptionsResult parseOptions(int argc, char** argv);

// The --help text.
std::string usage();

}  // namespace player
