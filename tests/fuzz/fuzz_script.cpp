// Any bytes as a headless script: it parses or fails with one line naming a line of the
// script; a parsed script keeps its counts within bounds; any word shows as one short line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    const player::ParseResult result = player::parseScript(text);
    if (result.script.has_value() == result.error.has_value()) std::abort();
    if (result.error) {
        const player::ScriptError& e = *result.error;
        if (e.line < 1 || e.line > lines || e.message.find('\n') != std::string::npos) std::abort();
    } else {
        for (const player::Command& c : result.script->commands) {
            if (c.line < 1 || c.line > lines || c.count < 0 || c.count > player::kMaxFrames) std::abort();
        }
    }
    const std::string shown = player::visibleWord(text, 40);
    for (const char c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    return 0;
}
