#include "engine/audio.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine> g_audio;
}  // namespace

AudioEngine& audio() {
    if (!g_audio) g_audio = createNullAudio();
    return *g_audio;
}

void setAudio(std::unique_ptr<AudioEngine> engine) { g_audio = std::move(engine); }

}  // namespace engine
