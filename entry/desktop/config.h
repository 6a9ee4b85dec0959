// The player's config files: "key = value" lines with the names of the command-line options
// (fullscreen, windowed, kiosk, mute, verbose) and "sound = on|off". A parent sets them once
// for a machine (/etc/quimbletoft/) or a user ($XDG_CONFIG_HOME/quimbletoft/); the command
// line overrides both. Headless runs read none of them, so a run never depends on the machine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace player {

// What the config files set; a key no file names stays unset.
struct ConfigSettings {
    std::optional<bool> fullscreen = std::nullopt;
    std::optional<bool> kiosk = std::nullopt;
    std::optional<bool> mute = std::nullopt;
    std::optional<bool> verbose = std::nullopt;
};

struct ConfigResult {
    ConfigSettings settings;
    // One line for each bad line, naming the file and the line number; the line is skipped.
    std::vector<std::string> warnings;
};

// The system file first, then the user's ($XDG_CONFIG_HOME, else ~/.config).
std::vector<std::string> configFiles();

// Reads the files in order, a later file overriding an earlier one key by key. A missing
// file is no error; one that is not a regular file or is too large for a config file is
// skipped with a warning. Values: yes/no, true/false, on/off, 1/0 (any case).
ConfigResult readConfig(const std::vector<std::string>& files);
// The same for the text of one file, for the warnings named after `fileName`.
void readConfigText(const std::string& text, const std::string& fileName, ConfigResult& result);

// Fills in what the command line left open: each setting the command line names, on or off
// (--kiosk / --no-kiosk, --fullscreen / --windowed, ...), beats the files.
void applyConfig(Options& options, const ConfigSettings& settings);

}  // namespace player
