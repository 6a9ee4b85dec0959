// The Web Audio backend. The sound files' bytes are handed to the browser, which decodes them
// (decodeAudioData) while the game goes on; a sound asked to play before its decoding ended
// starts when it has. Effects play through one gain node and the music through another, so a
// volume change reaches what plays now. The audio context starts suspended and is resumed by
// the first touch, click or key on the page; it is suspended while the page is out of sight.
#include <emscripten.h>

#include <map>
#include <set>

#include "audio/reporting_audio.h"
#include "engine/audio.h"

// clang-format off
EM_JS(int, qt_audio_open, (), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    const audio = { context: new Context(), buffers: new Map(), effects: new Map(), music: null };
    audio.effectsGain = audio.context.createGain();
    audio.effectsGain.connect(audio.context.destination);
    audio.musicGain = audio.context.createGain();
    audio.musicGain.connect(audio.context.destination);
    // Whether the player has let the page sound (a touch, click or key): until then the
    // context stays suspended, and a tab coming back to sight does not start it either.
    audio.allowed = false;
    const resume = () => {
        audio.allowed = true;
        if (!globalThis.document || !document.hidden) audio.context.resume();
    };
    for (const type of ['pointerdown', 'touchend', 'mousedown', 'keydown']) {
        globalThis.addEventListener(type, resume, true);
    }
    // A tab out of sight stops drawing, and so the game stands still: its sounds wait with it,
    // where they were, and go on when the tab is seen again.
    if (globalThis.document) {
        document.addEventListener('visibilitychange', () => {
            if (document.hidden) audio.context.suspend();
            else if (audio.allowed) audio.context.resume();
        });
    }
    // A sound: its buffer once decoded, and who waits for it until then.
    audio.sound = (name) => audio.buffers.get(name);
    audio.whenDecoded = (name, play) => {
        const sound = audio.sound(name);
        if (!sound) return;
        if (sound.buffer) play(sound.buffer); else sound.waiting.push(play);
    };
    audio.start = (buffer, loop, gain) => {
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(gain);
        source.start();
        return source;
    };
    Module.qtAudio = audio;
    return 1;
});

EM_JS(void, qt_audio_decode, (const char* name, const char* bytes, int size), {
    const audio = Module.qtAudio;
    const key = UTF8ToString(name);
    const sound = { buffer: null, waiting: [] };
    audio.buffers.set(key, sound);
    const data = HEAPU8.slice(bytes, bytes + size).buffer;
    audio.context.decodeAudioData(data).then((buffer) => {
        sound.buffer = buffer;
        for (const play of sound.waiting) play(buffer);
        sound.waiting = [];
    }, (error) => {
        console.warn('The sound ' + key + ' cannot be decoded: ' + error);
        sound.waiting = [];
    });
});

EM_JS(void, qt_audio_play_effect, (unsigned id, const char* name, int loop), {
    const audio = Module.qtAudio;
    const effect = { source: null, ended: false };
    audio.effects.set(id, effect);
    audio.whenDecoded(UTF8ToString(name), (buffer) => {
        if (effect.ended) return;
        effect.source = audio.start(buffer, loop !== 0, audio.effectsGain);
        effect.source.onended = () => { effect.ended = true; audio.effects.delete(id); };
    });
});

EM_JS(void, qt_audio_stop_effect, (unsigned id), {
    const audio = Module.qtAudio;
    const effect = audio.effects.get(id);
    if (!effect) return;
    effect.ended = true;
    if (effect.source) effect.source.stop();
    audio.effects.delete(id);
});

EM_JS(int, qt_audio_effect_playing, (unsigned id), {
    const effect = Module.qtAudio.effects.get(id);
    return effect && !effect.ended ? 1 : 0;
});

EM_JS(void, qt_audio_set_volume, (int music, float volume), {
    const audio = Module.qtAudio;
    (music ? audio.musicGain : audio.effectsGain).gain.value = volume;
});

EM_JS(void, qt_audio_play_music, (const char* name, int loop), {
    const audio = Module.qtAudio;
    if (audio.music && audio.music.source) audio.music.source.stop();
    const music = { name: UTF8ToString(name), loop: loop !== 0, source: null, stopped: false, ended: false };
    audio.music = music;
    audio.whenDecoded(music.name, (buffer) => {
        if (music.stopped) return;
        music.source = audio.start(buffer, music.loop, audio.musicGain);
        music.source.onended = () => { music.ended = true; };
    });
});

EM_JS(int, qt_audio_music_playing, (), {
    const music = Module.qtAudio.music;
    return music && !music.stopped && !music.ended ? 1 : 0;
});
// clang-format on

namespace engine {

namespace {

class WebAudio final : public ReportingAudio {
public:
    std::string backgroundMusic() const override { return m_musicName; }

    bool isBackgroundMusicPlaying() const override { return m_musicLoaded && qt_audio_music_playing() != 0; }

    std::vector<PlayingEffect> playingEffects() const override {
        std::vector<PlayingEffect> out;
        for (const auto& [id, effect] : m_effects) {
            if (qt_audio_effect_playing(id) != 0) out.push_back(PlayingEffect{id, effect.name, effect.loop});
        }
        return out;
    }

    bool isEffectPlaying(unsigned id) const override {
        return m_effects.count(id) != 0 && qt_audio_effect_playing(id) != 0;
    }

protected:
    void startEffect(unsigned id, const std::string& name, bool loop) override {
        std::erase_if(m_effects, [](const auto& entry) { return qt_audio_effect_playing(entry.first) == 0; });
        if (!load(name)) return;
        qt_audio_play_effect(id, name.c_str(), loop ? 1 : 0);
        m_effects[id] = Effect{name, loop};
    }

    void haltEffect(unsigned id) override {
        qt_audio_stop_effect(id);
        m_effects.erase(id);
    }

    void haltAllEffects() override {
        for (const auto& [id, effect] : m_effects) qt_audio_stop_effect(id);
        m_effects.clear();
    }

    void loadEffect(const std::string& name) override { load(name); }

    void applyEffectsVolume(float volume) override { qt_audio_set_volume(0, volume); }

    void applyMusicVolume(float volume) override { qt_audio_set_volume(1, volume); }

    void startMusic(const std::string& name, bool loop) override {
        m_musicName = name;
        m_musicLoop = loop;
        playMusic();
    }

    void continueMusic() override {
        if (!m_musicName.empty() && !isBackgroundMusicPlaying()) playMusic();
    }

private:
    struct Effect {
        std::string name;
        bool loop;
    };

    void playMusic() {
        m_musicLoaded = load(m_musicName);
        if (m_musicLoaded) qt_audio_play_music(m_musicName.c_str(), m_musicLoop ? 1 : 0);
    }

    // Hands the sound's bytes to the browser once; false (with one "missing" report) when
    // the file cannot be read.
    bool load(const std::string& name) {
        if (auto it = m_loaded.find(name); it != m_loaded.end()) return it->second;
        std::string bytes;
        std::string why;
        const bool ok = readSoundFile(name, bytes, why);
        if (ok) {
            qt_audio_decode(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
        } else {
            reportMissing(name, why);
        }
        m_loaded.emplace(name, ok);
        return ok;
    }

    std::map<unsigned, Effect> m_effects;  // by id, so in the order they started
    std::map<std::string, bool> m_loaded;  // by name: whether its bytes went to the browser
    std::string m_musicName;
    bool m_musicLoop = true;
    bool m_musicLoaded = false;
};

}  // namespace

std::unique_ptr<AudioEngine> createWebAudio() {
    if (qt_audio_open() == 0) return nullptr;
    return std::make_unique<WebAudio>();
}

}  // namespace engine
