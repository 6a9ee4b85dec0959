// Sound: short effects, played once or looping and known by an id, and one piece of
// looping background music. Sounds are asset files; the backend decodes by content, so a
// file may hold WAV or Ogg data whatever its extension.
//
// Guarantees of every backend:
//  - effect ids are never reused and start at 100000, far above the placeholder ids a game
//    may keep before it has played anything;
//  - stopping an id that names no playing effect does nothing;
//  - volumes above 1.0 are taken as 1.0 (below 0 as 0);
//  - a missing or broken sound (a folder, a FIFO, a damaged or oversized file) plays silence
//    and still returns an id, with one log line saying why and one "missing" event;
//  - a WAV sound whose data ends before its header says plays what it holds, with one log
//    line (once per name) and no "missing" event;
//  - a sound file is read only when it is a regular file, so a FIFO never blocks the game.
// Every call is reported to the trace as an "audio" event with the values as passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PlayingEffect {
    unsigned id = 0;
    std::string name;
    bool loop = false;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual unsigned playEffect(const std::string& name, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    virtual void playBackgroundMusic(const std::string& name, bool loop = true) = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;
    // Name of the music last started ("" when none) and whether it is playing now.
    virtual std::string backgroundMusic() const = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Effects playing now (looping ones until stopped, others until they end).
    virtual std::vector<PlayingEffect> playingEffects() const = 0;
    // Whether the effect of that id is playing now (false for an id that names nothing). The
    // backends answer without allocating: a tool asks it on every move of the finger.
    virtual bool isEffectPlaying(unsigned id) const;
    // Lets time pass for a backend that tracks effect lengths itself (the silent one).
    virtual void advance(double /*seconds*/) {}
};

// The installed backend; a silent one until the host installs another.
AudioEngine& audio();
void setAudio(std::unique_ptr<AudioEngine> engine);

// The silent backend: plays nothing, records what it was asked, and lets a one-shot effect
// "play" for the length of its file (or 1 s when unknown).
std::unique_ptr<AudioEngine> createNullAudio();
// The SDL2_mixer backend; null when no audio device can be opened.
std::unique_ptr<AudioEngine> createMixerAudio();
// The browser's Web Audio backend (web build only); null when the browser has no Web Audio.
// Its sound starts with the page's first touch, click or key, as browsers require.
std::unique_ptr<AudioEngine> createWebAudio();

}  // namespace engine
