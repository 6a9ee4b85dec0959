// The silent backend: plays nothing, but keeps the same books as a real one, so the game and
// its tests see which effects and which music would be playing. A one-shot effect "plays" for
// the length of its WAV file (1 s for Ogg or MP3 data, and for a sound that cannot be
// played), counted by advance(). What the mixer could not play is reported as it would be.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "audio/reporting_audio.h"
#include "audio/sound_file.h"
#include "engine/files.h"

namespace engine {

namespace {

constexpr double kUnknownLength = 1.0;
constexpr double kEpsilon = 1e-9;  // frame steps of 1/60 s do not add up exactly

// Length in seconds of a sound file's bytes: from its header when it is a WAV file, 1 s for
// Ogg and MP3 data; nothing (and why) when the bytes are no sound the mixer could play.
std::optional<double> soundLength(std::string_view bytes, std::string& why) {
    const std::optional<SoundFileInfo> info = inspectSoundFile(bytes, why);
    if (!info) return std::nullopt;
    return info->seconds.value_or(kUnknownLength);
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

    bool isEffectPlaying(unsigned id) const override {
        return std::any_of(m_effects.begin(), m_effects.end(), [id](const Effect& e) { return e.id == id; });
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

    // The file's length, read once per name and asset folder; nothing (and one report) when it
    // cannot be read. Known names cost no allocation.
    std::optional<double> lengthOf(const std::string& name) {
        if (m_lengthsRoot != assetRoot()) {
            m_lengths.clear();
            m_lengthsRoot = assetRoot();
        }
        auto it = m_lengths.find(name);
        if (it == m_lengths.end()) {
            std::string bytes;
            std::string why;
            std::optional<double> length;
            if (readSound(name, bytes, why)) length = soundLength(bytes, why);
            if (!length) reportMissing(name, why);
            it = m_lengths.emplace(name, length).first;
        }
        return it->second;
    }

    std::vector<Effect> m_effects;                           // in the order they started
    std::map<std::string, std::optional<double>> m_lengths;  // by name, in m_lengthsRoot
    std::string m_lengthsRoot;
    std::string m_music;
    bool m_musicLoop = true;
    bool m_musicPlaying = false;
    double m_musicRemaining = 0.0;
};

}  // namespace

std::unique_ptr<AudioEngine> createNullAudio() { return std::make_unique<NullAudio>(); }

}  // namespace engine
