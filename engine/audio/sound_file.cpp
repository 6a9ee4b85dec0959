/*
 * Tells sound data apart by its first bytes and, for WAV, walks the chunks until the data chunk
 * gives a length. The fmt chunk has to come before it, because its byte rate turns bytes into
 * seconds.
 */
#include "audio/sound_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Joins single bytes, so the result depends neither on the alignment of p nor on the machine's
// byte order.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// A data chunk of this size was written by a recorder that did not know its length yet.
constexpr uint32_t kUnknownSize = 0xffffffffu;

}  // namespace

std::optional<SoundFileInfo> inspectSoundFile(std::string_view bytes, std::string& why) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t fileSize = bytes.size();
    SoundFileInfo info;
    const bool wav = fileSize >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
    if (!wav) {
        if (fileSize >= 4 && std::memcmp(data, "OggS", 4) == 0) {
            info.kind = SoundFileInfo::Kind::Ogg;
            return info;
        }
        // Without an ID3 tag, MP3 data is known by the eleven set bits that start a frame.
        if (fileSize >= 3 && (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xff && (data[1] & 0xe0) == 0xe0))) {
            info.kind = SoundFileInfo::Kind::Mp3;
            return info;
        }
        why = "not a WAV, Ogg or MP3 sound";
        return std::nullopt;
    }
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= fileSize) {
        const unsigned char* header = data + pos;
        const uint32_t size = le32(header + 4);
        const size_t body = pos + 8;
        if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            if (body + 16 > fileSize) break;
            byteRate = le32(data + body + 8);
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Also keeps the division below from dividing by zero.
            if (byteRate == 0) break;
            // A truncated file (or a header with an unknown size) plays what it holds.
            const size_t held = std::min<size_t>(size, fileSize - body);
            // At 1000 bytes per second, a chunk claiming 3000 bytes but holding 2000 gives 2 s,
            // with 2000 held and 3000 claimed.
            info.seconds = static_cast<double>(held) / static_cast<double>(byteRate);
            if (size != kUnknownSize && held < size) {
                info.dataHeld = held;
                info.dataClaimed = size;
            }
            return info;
        }
        // Chunks start at even offsets and the size leaves out the padding byte: a body of 5 bytes
        // moves pos on by 6.
        pos = body + static_cast<size_t>(size) + (size & 1u);
    }
    why = "a WAV file without a whole header";
    return std::nullopt;
}

}  // namespace engine
