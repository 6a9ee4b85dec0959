// Any bytes as a player config file: every line is taken or skipped with a warning naming the
// file, and what it sets applies to the command line's options.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    player::ConfigResult result;
    player::readConfigText(text, "quimbletoft.conf", result);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (result.warnings.size() > lines) std::abort();
    for (const std::string& w : result.warnings) {
        if (w.find("quimbletoft.conf") == std::string::npos) std::abort();
        if (w.find('\n') != std::string::npos) std::abort();  // one warning, one line
    }
    player::Options options;
    player::applyConfig(options, result.settings);
    return 0;
}
