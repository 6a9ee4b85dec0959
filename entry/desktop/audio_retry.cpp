/*
 * Wraps a silent audio backend and swaps it for a real device once one opens. The host feeds
 * elapsed time to retry(), and after the swap m_offset translates between the game's effect ids
 * and the device's.
 */
#include "audio_retry.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace player {

// Retry 3 waits 2 * 8 = 16 seconds and retry 4 waits 32; retry 5 would wait 64 and is held at 60.
double AudioRetry::pause(int n) {
    if (n <= 0) return kFirstPause;
    if (n >= 10) return kLongestPause;
    return std::min(kLongestPause, kFirstPause * std::ldexp(1.0, n));
}

AudioRetry::AudioRetry(std::unique_ptr<engine::AudioEngine> silent, OpenDevice open)
    : m_inner(std::move(silent)), m_open(std::move(open)) {}

bool AudioRetry::retry(double seconds) {
    if (m_found || !m_open) return false;
    m_waited += std::max(0.0, seconds);
    if (m_waited < pause(m_failed)) return false;
    m_waited = 0;
    std::unique_ptr<engine::AudioEngine> device = m_open();
    if (!device) {
        if (++m_failed == 1) {
            engine::logLine("[desktop] still no audio device; trying again quietly, at most a minute apart");
        }
        return false;
    }
    takeOver(std::move(device));
    engine::logLine("[desktop] found an audio device: sound plays from now on");
    return true;
}

void AudioRetry::takeOver(std::unique_ptr<engine::AudioEngine> device) {
    // Volumes go over before the music starts, so that it begins at the right loudness.
    device->setEffectsVolume(m_inner->effectsVolume());
    device->setBackgroundMusicVolume(m_inner->backgroundMusicVolume());
    const std::string music = m_inner->backgroundMusic();
    if (!music.empty() && m_inner->isBackgroundMusicPlaying()) device->playBackgroundMusic(music, m_musicLoops);
    // Every id handed out so far stays unique: the device's ids start above them.
    m_firstId = m_lastId + 1;
    // If the last id handed out was 7, the device's id 1 reaches the game as 8, and ids up to 7
    // count as old.
    m_offset = m_lastId;
    m_inner = std::move(device);
    m_found = true;
}

unsigned AudioRetry::playEffect(const std::string& name, bool loop) {
    const unsigned id = m_inner->playEffect(name, loop) + m_offset;
    m_lastId = std::max(m_lastId, id);
    return id;
}

void AudioRetry::stopEffect(unsigned id) {
    if (id < m_firstId) return;  // from the silent backend: it names nothing now
    m_inner->stopEffect(id - m_offset);
}

void AudioRetry::playBackgroundMusic(const std::string& name, bool loop) {
    // Remembered here so that takeOver() can restart the music with the same looping.
    m_musicLoops = loop;
    m_inner->playBackgroundMusic(name, loop);
}

std::vector<engine::PlayingEffect> AudioRetry::playingEffects() const {
    std::vector<engine::PlayingEffect> effects = m_inner->playingEffects();
    for (engine::PlayingEffect& e : effects) e.id += m_offset;
    return effects;
}

bool AudioRetry::isEffectPlaying(unsigned id) const {
    return id >= m_firstId && m_inner->isEffectPlaying(id - m_offset);  // below: from the silent backend
}

}  // namespace player
