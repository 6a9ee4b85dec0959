// The SDL2_mixer backend. Effects are decoded once per file into chunks (WAV or Ogg, told
// apart by content) and played on mixer channels; music streams through the mixer's music
// player. Effect ids map to the channel that plays them: an id is playing while its channel
// is still busy with it, and the channel-finished call-back (on the audio thread) only raises
// an atomic flag so the main thread knows to forget finished ids.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

#include "audio/reporting_audio.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

std::atomic<bool> g_someChannelFinished{false};
std::atomic<bool> g_deviceOpen{false};  // SDL_mixer has one device per process

// Runs on the audio thread: touch nothing but the flag.
void onChannelFinished(int /*channel*/) { g_someChannelFinished.store(true, std::memory_order_release); }

int mixVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

class MixerAudio final : public ReportingAudio {
public:
    explicit MixerAudio(int channels) : m_owner(static_cast<size_t>(channels), 0) {}

    ~MixerAudio() override {
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& [path, chunk] : m_chunks) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen.store(false);
    }

    std::string backgroundMusic() const override { return m_musicName; }

    bool isBackgroundMusicPlaying() const override {
        return m_music && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    std::vector<PlayingEffect> playingEffects() const override {
        std::vector<PlayingEffect> out;
        for (const auto& [id, effect] : m_effects) {
            if (isLive(id, effect)) out.push_back(PlayingEffect{id, effect.name, effect.loop});
        }
        return out;
    }

    bool isEffectPlaying(unsigned id) const override {
        const auto it = m_effects.find(id);
        return it != m_effects.end() && isLive(it->first, it->second);
    }

protected:
    void startEffect(unsigned id, const std::string& name, bool loop) override {
        forgetFinished();
        Mix_Chunk* chunk = chunkFor(name);
        if (!chunk) return;
        const int channel = freeChannel();
        if (channel < 0) {
            log("All %d sound channels are busy; %s is not played", kMaxChannels, name.c_str());
            return;
        }
        Mix_Volume(channel, mixVolume(effectsVolume()));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            log("%s cannot be played: %s", name.c_str(), Mix_GetError());
            return;
        }
        m_owner[static_cast<size_t>(channel)] = id;
        m_effects[id] = Effect{name, loop, channel};
    }

    void haltEffect(unsigned id) override {
        const auto it = m_effects.find(id);
        if (it == m_effects.end()) return;
        unsigned& owner = m_owner[static_cast<size_t>(it->second.channel)];
        if (owner == id) {  // else its channel went to a later effect, which plays on
            if (Mix_Playing(it->second.channel) != 0) Mix_HaltChannel(it->second.channel);
            owner = 0;
        }
        m_effects.erase(it);
    }

    void haltAllEffects() override {
        Mix_HaltChannel(-1);
        m_effects.clear();
        std::fill(m_owner.begin(), m_owner.end(), 0u);
    }

    void loadEffect(const std::string& name) override { chunkFor(name); }

    void applyEffectsVolume(float volume) override { Mix_Volume(-1, mixVolume(volume)); }

    void applyMusicVolume(float volume) override { Mix_VolumeMusic(mixVolume(volume)); }

    void startMusic(const std::string& name, bool loop) override {
        Mix_HaltMusic();
        if (m_music && name != m_musicName) {
            Mix_FreeMusic(m_music);
            m_music = nullptr;
        }
        m_musicName = name;
        m_musicLoop = loop;
        playMusic();
    }

    void continueMusic() override {
        if (m_music && Mix_PausedMusic() != 0) {
            Mix_ResumeMusic();
        } else if (Mix_PlayingMusic() == 0 && !m_musicName.empty()) {
            playMusic();
        }
    }

private:
    struct Effect {
        std::string name;
        bool loop;
        int channel;
    };

    bool isLive(unsigned id, const Effect& effect) const {
        return m_owner[static_cast<size_t>(effect.channel)] == id && Mix_Playing(effect.channel) != 0;
    }

    // Drops the ids whose channel has finished with them, when the call-back said some did.
    void forgetFinished() {
        if (!g_someChannelFinished.exchange(false, std::memory_order_acq_rel)) return;
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            if (isLive(it->first, it->second)) {
                ++it;
            } else {
                if (m_owner[static_cast<size_t>(it->second.channel)] == it->first) {
                    m_owner[static_cast<size_t>(it->second.channel)] = 0;
                }
                it = m_effects.erase(it);
            }
        }
    }

    // A channel that plays nothing; more channels when all are busy.
    int freeChannel() {
        const int count = static_cast<int>(m_owner.size());
        for (int c = 0; c < count; ++c) {
            if (Mix_Playing(c) == 0) return c;
        }
        if (count >= kMaxChannels) return -1;
        const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
        if (grown <= count) return -1;
        m_owner.resize(static_cast<size_t>(grown), 0);
        return count;
    }

    // The decoded sound, loaded once per file; null (with one "missing" event) when the file
    // is absent or cannot be decoded.
    Mix_Chunk* chunkFor(const std::string& name) {
        const std::string path = assetPath(name);
        auto it = m_chunks.find(path);
        if (it == m_chunks.end()) {
            Mix_Chunk* chunk = nullptr;
            std::string bytes;
            std::string why;
            if (readSound(name, bytes, why)) {
                // The chunk is decoded whole here, so the bytes may go afterwards.
                if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
                    chunk = Mix_LoadWAV_RW(rw, 1);
                if (!chunk) why = Mix_GetError();
            }
            if (!chunk) reportMissing(name, why);
            it = m_chunks.emplace(path, chunk).first;
        }
        return it->second;
    }

    void playMusic() {
        if (!m_music) {
            // Music streams from its bytes while it plays, so they are kept beside it.
            std::string why;
            m_musicBytes.clear();
            if (readSound(m_musicName, m_musicBytes, why)) {
                if (SDL_RWops* rw = SDL_RWFromConstMem(m_musicBytes.data(), static_cast<int>(m_musicBytes.size())))
                    m_music = Mix_LoadMUS_RW(rw, 1);
                if (!m_music) why = Mix_GetError();
            }
            if (!m_music) {
                m_musicBytes.clear();
                reportMissing(m_musicName, why);
                return;
            }
        }
        Mix_VolumeMusic(mixVolume(backgroundMusicVolume()));
        if (Mix_PlayMusic(m_music, m_musicLoop ? -1 : 1) != 0) {
            log("%s cannot be played: %s", m_musicName.c_str(), Mix_GetError());
        }
    }

    std::vector<unsigned> m_owner;               // by channel: the id it was last given, 0 for none
    std::map<unsigned, Effect> m_effects;        // by id, so in the order they started
    std::map<std::string, Mix_Chunk*> m_chunks;  // by path; null for files that cannot play
    Mix_Music* m_music = nullptr;
    std::string m_musicBytes;  // what m_music streams from
    std::string m_musicName;
    bool m_musicLoop = true;
};

}  // namespace

std::unique_ptr<AudioEngine> createMixerAudio() {
    if (g_deviceOpen.load()) {
        log("The mixer audio is open already; a second one cannot be made");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("No audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0 &&
        Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("The audio device cannot be opened (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const int channels = Mix_AllocateChannels(kFirstChannels);
    Mix_ChannelFinished(onChannelFinished);
    g_deviceOpen.store(true);
    return std::make_unique<MixerAudio>(channels);
}

}  // namespace engine
