// The part every audio backend shares: effect ids, volume clamping and the trace. A backend
// derives from ReportingAudio and provides the protected hooks; the public calls report
// themselves to the trace (with the values as passed) before handing over to the hooks.
//
// A new backend provides:
//  - startEffect: play `name` under the given id (once or looping); a sound that cannot be
//    loaded calls reportMissing() and plays nothing (readSound() reads a file safely);
//  - haltEffect / haltAllEffects: stop, ignoring ids that name nothing playing;
//  - loadEffect: decode ahead of the first play (may do nothing);
//  - applyEffectsVolume / applyMusicVolume: a volume already clamped to [0, 1];
//  - startMusic / continueMusic: play background music, resume it (or start the last one
//    again when it is not playing);
//  - the queries of AudioEngine: backgroundMusic, isBackgroundMusicPlaying, playingEffects.
#pragma once

#include <set>
#include <string>

#include "engine/audio.h"

namespace engine {

// Volumes above 1 are taken as 1, below 0 (or not a number) as 0.
float clampVolume(float volume);

// Reads the sound file of that asset name whole (a regular, non-empty file of sane size
// only); false, with `why`, when it cannot.
bool readSoundFile(const std::string& name, std::string& bytes, std::string& why);

class ReportingAudio : public AudioEngine {
public:
    unsigned playEffect(const std::string& name, bool loop = false) final;
    void stopEffect(unsigned id) final;
    void stopAllEffects() final;
    void preloadEffect(const std::string& name) final;
    void setEffectsVolume(float volume) final;
    float effectsVolume() const final { return m_effectsVolume; }

    void playBackgroundMusic(const std::string& name, bool loop = true) final;
    void resumeBackgroundMusic() final;
    void setBackgroundMusicVolume(float volume) final;
    float backgroundMusicVolume() const final { return m_musicVolume; }

    static constexpr unsigned kFirstEffectId = 100000;

protected:
    virtual void startEffect(unsigned id, const std::string& name, bool loop) = 0;
    virtual void haltEffect(unsigned id) = 0;
    virtual void haltAllEffects() = 0;
    virtual void loadEffect(const std::string& name) = 0;
    virtual void applyEffectsVolume(float volume) = 0;
    virtual void startMusic(const std::string& name, bool loop) = 0;
    virtual void continueMusic() = 0;
    virtual void applyMusicVolume(float volume) = 0;

    // Reports a sound that cannot be played, once per name: one log line saying why and one
    // "missing" event.
    void reportMissing(const std::string& name, const std::string& why);
    // readSoundFile(), and one log line per name for a WAV file whose data ends before its
    // header says (it still plays what it holds, so it is not missing).
    bool readSound(const std::string& name, std::string& bytes, std::string& why);

private:
    unsigned m_nextId = kFirstEffectId;
    float m_effectsVolume = 1.0f;
    float m_musicVolume = 1.0f;
    std::set<std::string> m_missing;
    std::set<std::string> m_truncated;
};

}  // namespace engine
