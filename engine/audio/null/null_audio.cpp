// The silent backend: plays nothing, but keeps the same books as a real one, so the game and
// its tests see which effects and which music would be playing. A one-shot effect "plays" for
// the length of its WAV file (1 s when the file holds anything else), counted by advance().

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

#include "audio/reporting_audio.h"
#include "engine/files.h"

namespace engine {

namespace {

constexpr double kUnknownLength = 1.0;
constexpr double kEpsilon = 1e-9;  // frame steps of 1/60 s do not add up exactly

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Length in seconds of a sound file: from its header when it is a WAV file, else 1 s;
// nothing when the file cannot be opened.
std::optional<double> soundLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0);
    if (!in || fileSize < 0) return std::nullopt;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof(riff)) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return kUnknownLength;
    }
    uint32_t byteRate = 0;
    std::streamoff pos = 12;
    while (pos + 8 <= fileSize) {
        unsigned char header[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) break;
        const uint32_t size = le32(header + 4);
        const std::streamoff body = pos + 8;
        if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), sizeof(fmt))) break;
            byteRate = le32(fmt + 8);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (byteRate == 0) break;
            // A truncated file (or a streamed header with an unknown size) plays what it holds.
            const std::streamoff held = fileSize - body;
            const std::streamoff bytes = std::min<std::streamoff>(size, held);
            return static_cast<double>(bytes) / static_cast<double>(byteRate);
        }
        pos = body + static_cast<std::streamoff>(size) + (size & 1u);
    }
    return kUnknownLength;
}

class NullAudio final : public ReportingAudio {
public:
    std::string backgroundMusic() const override { return m_music; }
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }

    std::vector<PlayingEffect> playingEffects() const override {
        std::vector<PlayingEffect> out;
        out.reserve(m_effects.size());
        for (const Effect& e : m_effects) out.push_back(PlayingEffect{e.id, e.name, e.loop});
        return out;
    }

    void advance(double seconds) override {
        if (!(seconds > 0.0)) return;
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            if (!it->loop) it->remaining -= seconds;
            if (!it->loop && it->remaining <= kEpsilon) {
                it = m_effects.erase(it);
            } else {
                ++it;
            }
        }
        if (m_musicPlaying && !m_musicLoop) {
            m_musicRemaining -= seconds;
            if (m_musicRemaining <= kEpsilon) m_musicPlaying = false;
        }
    }

protected:
    void startEffect(unsigned id, const std::string& name, bool loop) override {
        const std::optional<double> length = lengthOf(name);
        m_effects.push_back(Effect{id, name, loop, length.value_or(kUnknownLength)});
    }

    void haltEffect(unsigned id) override {
        std::erase_if(m_effects, [id](const Effect& e) { return e.id == id; });
    }

    void haltAllEffects() override { m_effects.clear(); }

    void loadEffect(const std::string& name) override { lengthOf(name); }

    void applyEffectsVolume(float) override {}
    void applyMusicVolume(float) override {}

    void startMusic(const std::string& name, bool loop) override {
        m_music = name;
        m_musicLoop = loop;
        const std::optional<double> length = lengthOf(name);
        m_musicPlaying = length.has_value();
        m_musicRemaining = loop ? std::numeric_limits<double>::infinity() : length.value_or(0.0);
    }

    void continueMusic() override {
        if (!m_musicPlaying && !m_music.empty()) startMusic(m_music, m_musicLoop);
    }

private:
    struct Effect {
        unsigned id;
        std::string name;
        bool loop;
        double remaining;  // seconds left of a one-shot effect
    };

    // The file's length, read once per name; nothing (and one "missing" event) when absent.
    std::optional<double> lengthOf(const std::string& name) {
        const std::string path = assetPath(name);
        auto it = m_lengths.find(path);
        if (it == m_lengths.end()) it = m_lengths.emplace(path, soundLength(path)).first;
        if (!it->second) reportMissing(name);
        return it->second;
    }

    std::vector<Effect> m_effects;  // in the order they started
    std::map<std::string, std::optional<double>> m_lengths;  // by path
    std::string m_music;
    bool m_musicLoop = true;
    bool m_musicPlaying = false;
    double m_musicRemaining = 0.0;
};

}  // namespace

std::unique_ptr<AudioEngine> createNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace engine
