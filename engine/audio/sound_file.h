// What a sound file's bytes are, read from their headers alone: the kind of data, how long a
// WAV file plays, and whether the data ends before the header says. Shared by every audio
// backend, so that each reports a damaged sound the same way. Reading never goes past the
// bytes given, whatever the headers claim.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SoundFileInfo {
    enum class Kind { Wav, Ogg, Mp3 };
    Kind kind = Kind::Wav;
    // How long a WAV file plays, with what it holds; nothing for Ogg and MP3 data.
    std::optional<double> seconds;
    // For a WAV file whose data chunk ends before the size its header gives: the bytes held
    // and the bytes claimed (0 and 0 otherwise). What is held still plays.
    size_t dataHeld = 0;
    size_t dataClaimed = 0;
    bool truncated() const { return dataHeld < dataClaimed; }
};

// The bytes' kind and shape; nothing, with `why`, when they are no sound a backend can play
// (not WAV, Ogg or MP3, or a WAV file without a whole header).
std::optional<SoundFileInfo> inspectSoundFile(std::string_view bytes, std::string& why);

}  // namespace engine
