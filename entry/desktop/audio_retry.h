// The window's sound when no device answers at the start (none plugged in, the sound server
// not up yet): the game plays silently and the player tries again now and then, with pauses
// that grow to a minute, so that headphones plugged in later are heard without the log
// filling up. Only the first failed retry is logged; the sound library's own messages during
// a retry are dropped. The game never sees the change of backend: volumes and the music go
// over to the device, and an effect id handed out before never names an effect after.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace player {

class AudioRetry final : public engine::AudioEngine {
public:
    // Tries the device once; null when there is none. Called only when a retry is due.
    using OpenDevice = std::function<std::unique_ptr<engine::AudioEngine>()>;

    static constexpr double kFirstPause = 2.0;
    static constexpr double kLongestPause = 60.0;
    // The pause before retry `n` (0 for the first): doubling from kFirstPause up to kLongestPause.
    static double pause(int n);

    // Starts on `silent` (the null backend) and tries `open` when a retry is due.
    AudioRetry(std::unique_ptr<engine::AudioEngine> silent, OpenDevice open);

    // Real time passes; tries the device when a retry is due. Returns true when this call
    // found it.
    bool retry(double seconds);
    bool hasDevice() const { return m_found; }
    int failedRetries() const { return m_failed; }

    unsigned playEffect(const std::string& name, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override { m_inner->stopAllEffects(); }
    void preloadEffect(const std::string& name) override { m_inner->preloadEffect(name); }
    void setEffectsVolume(float volume) override { m_inner->setEffectsVolume(volume); }
    float effectsVolume() const override { return m_inner->effectsVolume(); }

    void playBackgroundMusic(const std::string& name, bool loop) override;
    void resumeBackgroundMusic() override { m_inner->resumeBackgroundMusic(); }
    void setBackgroundMusicVolume(float volume) override { m_inner->setBackgroundMusicVolume(volume); }
    float backgroundMusicVolume() const override { return m_inner->backgroundMusicVolume(); }
    std::string backgroundMusic() const override { return m_inner->backgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return m_inner->isBackgroundMusicPlaying(); }

    std::vector<engine::PlayingEffect> playingEffects() const override;
    bool isEffectPlaying(unsigned id) const override;
    void advance(double seconds) override { m_inner->advance(seconds); }

private:
    void takeOver(std::unique_ptr<engine::AudioEngine> device);

    std::unique_ptr<engine::AudioEngine> m_inner;
    OpenDevice m_open;
    bool m_found = false;
    int m_failed = 0;
    double m_waited = 0;
    bool m_musicLoops = true;
    // Ids the game holds are the inner backend's plus m_offset; those below m_firstId came
    // from the silent backend and name nothing now.
    unsigned m_offset = 0;
    unsigned m_firstId = 0;
    unsigned m_lastId = 0;
};

}  // namespace player
