/*
 * Owns the one current audio backend: audio() creates the silent one whenever none is set, and
 * setAudio() destroys the previous one, ending references to it.
 */
#include "engine/audio.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine> g_audio;
}  // namespace

AudioEngine& audio() {
    if (!g_audio) g_audio = createNullAudio();
    return *g_audio;
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    for (const PlayingEffect& e : playingEffects())
        if (e.id == id) return true;
    return false;
}

void setAudio(std::unique_ptr<AudioEngine> engine) { g_audio = std::move(engine); }

}  // namespace engine
