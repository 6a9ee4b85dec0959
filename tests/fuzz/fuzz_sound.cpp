// Any bytes as a sound file: the header reader never reads past them, and what it says holds
// together (a WAV file's length is what it holds, a cut one holds less than it claims).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "audio/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const auto info = engine::inspectSoundFile(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (!info) {
        if (why.empty()) std::abort();  // a failure always says why
        return 0;
    }
    if (info->kind == engine::SoundFileInfo::Kind::Wav) {
        if (!info->seconds || !std::isfinite(*info->seconds) || *info->seconds < 0) std::abort();
    } else if (info->seconds) {
        std::abort();
    }
    if (info->truncated() && info->dataHeld >= size) std::abort();
    return 0;
}
