/*
 * Turns play, stop, preload and volume calls into a trace event followed by the backend's hook, so
 * the trace shows a request even when nothing comes of it. Volumes are clamped and stored before
 * their hook runs, so a backend can read them back when it starts a later sound. Names of missing
 * and of truncated sounds are kept in two sets, which hold their log lines to one per name.
 */
#include "audio/reporting_audio.h"

#include <optional>

#include "audio/sound_file.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

TraceEvent audioEvent(const char* op) { return TraceEvent{"audio", {}}.with("op", std::string(op)); }

// Events are made only for a trace that takes them: a sound started while the finger cuts
// should cost no allocation when nobody listens.
bool tracing() { return traceSink() != nullptr; }

}  // namespace

bool readSoundFile(const std::string& name, std::string& bytes, std::string& why) {
    // Far above the longest sound of a game, below what would hurt a phone.
    constexpr size_t kMaxSoundFileBytes = 64u << 20;
    if (name.empty()) {
        why = "no name";
        return false;
    }
    if (!readRegularFile(assetPath(name), bytes, kMaxSoundFileBytes, &why)) return false;
    if (bytes.empty()) {
        why = "an empty file";
        return false;
    }
    return true;
}

// NaN fails both comparisons and so reaches the last return; 1.5 gives 1 and -0.2 gives 0.
float clampVolume(float volume) {
    if (volume > 1.0f) return 1.0f;
    if (volume >= 0.0f) return volume;
    return 0.0f;  // negative or NaN
}

unsigned ReportingAudio::playEffect(const std::string& name, bool loop) {
    // The id is taken before the backend tries the sound, so one that cannot play still uses an id
    // up: the first call returns 100000 and the second 100001, whatever became of the first.
    const unsigned id = m_nextId++;
    if (tracing()) trace(audioEvent("play").with("name", name).with("loop", loop).with("id", static_cast<int64_t>(id)));
    startEffect(id, name, loop);
    return id;
}

void ReportingAudio::stopEffect(unsigned id) {
    if (tracing()) trace(audioEvent("stop").with("id", static_cast<int64_t>(id)));
    haltEffect(id);
}

void ReportingAudio::stopAllEffects() {
    if (tracing()) trace(audioEvent("stopAll"));
    haltAllEffects();
}

void ReportingAudio::preloadEffect(const std::string& name) {
    if (tracing()) trace(audioEvent("preload").with("name", name));
    loadEffect(name);
}

void ReportingAudio::setEffectsVolume(float volume) {
    if (tracing()) trace(audioEvent("effectsVolume").with("value", static_cast<double>(volume)));
    m_effectsVolume = clampVolume(volume);
    applyEffectsVolume(m_effectsVolume);
}

void ReportingAudio::playBackgroundMusic(const std::string& name, bool loop) {
    if (tracing()) trace(audioEvent("playMusic").with("name", name).with("loop", loop));
    startMusic(name, loop);
}

void ReportingAudio::resumeBackgroundMusic() {
    if (tracing()) trace(audioEvent("resumeMusic"));
    continueMusic();
}

void ReportingAudio::setBackgroundMusicVolume(float volume) {
    if (tracing()) trace(audioEvent("musicVolume").with("value", static_cast<double>(volume)));
    m_musicVolume = clampVolume(volume);
    applyMusicVolume(m_musicVolume);
}

bool ReportingAudio::readSound(const std::string& name, std::string& bytes, std::string& why) {
    if (!readSoundFile(name, bytes, why)) return false;
    std::string unused;
    // The reason is dropped: bytes of no known kind still make this return true, and the caller
    // finds out by itself whether they play.
    const std::optional<SoundFileInfo> info = inspectSoundFile(bytes, unused);
    // The insert comes last, so only truncated sounds are remembered, and its second member is
    // true just the first time.
    if (info && info->truncated() && m_truncated.insert(name).second) {
        log("Could not load all of sound \"%s\": truncated, its data ends after %zu of the %zu bytes its header gives; "
            "what is there plays",
            name.c_str(), info->dataHeld, info->dataClaimed);
    }
    return true;
}

void ReportingAudio::reportMissing(const std::string& name, const std::string& why) {
    // Only the name counts here: a later failure of the same sound for another reason stays silent
    // too.
    if (!m_missing.insert(name).second) return;
    log("Could not load sound \"%s\": %s", name.c_str(), why.c_str());
    trace(TraceEvent{"missing", {}}.with("name", name));
}

}  // namespace engine
