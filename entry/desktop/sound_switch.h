// Keeps a game that was started with sound off silent until its sound button turns the sound
// on. The game's own screens set volumes only together with its sound flag, except the
// splash's play button, which starts the music at full volume whatever the flag says (on a
// device the flag is always on there). Wrapped around the real audio backend of a game
// started muted, this passes every call on, but while the game's flag says off a volume
// reaches the backend (and its trace and dumps) as 0.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio.h"

namespace player {

class SoundSwitchAudio final : public engine::AudioEngine {
public:
    SoundSwitchAudio(std::unique_ptr<engine::AudioEngine> inner, std::function<bool()> soundOn)
        : m_inner(std::move(inner)), m_soundOn(std::move(soundOn)) {}

    unsigned playEffect(const std::string& name, bool loop) override { return m_inner->playEffect(name, loop); }
    void stopEffect(unsigned id) override { m_inner->stopEffect(id); }
    void stopAllEffects() override { m_inner->stopAllEffects(); }
    void preloadEffect(const std::string& name) override { m_inner->preloadEffect(name); }
    void setEffectsVolume(float volume) override { m_inner->setEffectsVolume(m_soundOn() ? volume : 0.0f); }
    float effectsVolume() const override { return m_inner->effectsVolume(); }

    void playBackgroundMusic(const std::string& name, bool loop) override { m_inner->playBackgroundMusic(name, loop); }
    void resumeBackgroundMusic() override { m_inner->resumeBackgroundMusic(); }
    void setBackgroundMusicVolume(float volume) override {
        m_inner->setBackgroundMusicVolume(m_soundOn() ? volume : 0.0f);
    }
    float backgroundMusicVolume() const override { return m_inner->backgroundMusicVolume(); }
    std::string backgroundMusic() const override { return m_inner->backgroundMusic(); }
    bool isBackgroundMusicPlaying() const override { return m_inner->isBackgroundMusicPlaying(); }

    std::vector<engine::PlayingEffect> playingEffects() const override { return m_inner->playingEffects(); }
    bool isEffectPlaying(unsigned id) const override { return m_inner->isEffectPlaying(id); }
    void advance(double seconds) override { m_inner->advance(seconds); }

private:
    std::unique_ptr<engine::AudioEngine> m_inner;
    std::function<bool()> m_soundOn;
};

}  // namespace player
