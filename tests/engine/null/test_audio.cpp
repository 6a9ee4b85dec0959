// Sound: the guarantees every backend gives (ids, stopping, volumes, missing files, the
// trace), the silent backend's notion of effect lengths, and the SDL2_mixer backend on SDL's
// dummy audio driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "trace_recorder.h"

namespace {

namespace fs = std::filesystem;
using enginetest::fieldAs;
using enginetest::hasField;
using enginetest::TraceRecorder;

// The step framesUntilDone advances by, so a length in seconds times 60 is the frame count a case
// expects: 0.25 s gives 15.
constexpr double kFrame = 1.0 / 60.0;

// Low byte first, as RIFF files store numbers: 0x1234 becomes the bytes 34 12. Shifting instead of
// copying memory keeps this true on any host byte order.
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
// Same order for four bytes: 24000 is 0x5DC0 and is written as C0 5D 00 00.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Tests name just the members they change, as in makeWav({.seconds = 0.5}), and the rest keep
// these defaults. Designated initializers must follow the declaration order, so moving a member
// breaks those calls.
struct WavShape {
    double seconds = 0.25;
    uint32_t rate = 24000;  // whole numbers of samples for the lengths used here
    uint16_t channels = 1;
    bool extraChunk = false;  // a LIST chunk before the data, as many tools write
};

// A 16-bit PCM WAV file holding a quiet tone.
std::string makeWav(const WavShape& wav) {
    // Rounded, not truncated, so a product that lands a hair below a whole number does not lose a
    // frame: 0.25 s at 24000 gives 6000.
    const uint32_t frames = static_cast<uint32_t>(std::lround(wav.seconds * wav.rate));
    // Bytes for one sample of each channel, two bytes apiece: 2 for mono, 4 for stereo.
    const uint16_t blockAlign = static_cast<uint16_t>(wav.channels * 2);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(2000.0 * std::sin(i * 2.0 * M_PI * 440.0 / wav.rate));
        // Each channel gets the same sample, interleaved, so a stereo file has twice the data but
        // the same length in seconds.
        for (uint16_t c = 0; c < wav.channels; ++c) put16(data, static_cast<uint16_t>(sample));
    }
    std::string fmt;
    // Format tag 1 means plain PCM. The fields from here to the bit depth add up to 16 bytes, the
    // size written after "fmt " below.
    put16(fmt, 1);
    put16(fmt, wav.channels);
    put32(fmt, wav.rate);
    // Bytes per second, 48000 for the default shape. It has to agree with the rate and block size,
    // since a reader may work out the length from it.
    put32(fmt, wav.rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, 16);
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    if (wav.extraChunk) {
        // Eight characters, a four-byte size and five bytes of text make 17. The chunk size says
        // 17 and leaves out the pad byte, so a reader that skips exactly 17 bytes lands on the pad
        // and misses "data".
        std::string list = "INFOISFT";
        put32(list, 5);
        list += std::string("test", 5);  // with its terminating zero: an odd size
        body += "LIST";
        put32(body, static_cast<uint32_t>(list.size()));
        body += list;
        body += '\0';  // chunks are padded to an even size
    }
    body += "data";
    put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts what follows it, "WAVE" included. With no LIST chunk the samples start
    // at byte 44, so the default 0.25 s file has 12000 data bytes and is 12044 bytes long.
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// Gives each test its own asset folder, points the engine's global asset root at it and records
// the trace. Since the root and the stderr switch outlive a test, TearDown puts both back; a
// derived fixture has to call both base methods.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Process id plus test name keeps test programs running side by side out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("qt-audio-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // The name of a parameterized test contains a slash, as in "SomeTest/null", so the path
        // can be one level deeper and the parent has to be created too.
        fs::create_directories(m_dir);
        m_oldRoot = engine::assetRoot();
        engine::setAssetRoot(m_dir.string());
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setLogToStderr(true);
        engine::setAssetRoot(m_oldRoot);
        fs::remove_all(m_dir);
    }
    // The temporary stream closes at the end of the statement, so the bytes can be read as soon as
    // this returns. Names are relative to the asset root, the way the engine is given them.
    void writeAsset(const std::string& name, const std::string& bytes) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    // Keeps the order the backend lists its effects in. Tests compare whole vectors, so they also
    // require that order to be the order of starting.
    static std::vector<unsigned> ids(const engine::AudioEngine& a) {
        std::vector<unsigned> out;
        for (const auto& e : a.playingEffects()) out.push_back(e.id);
        return out;
    }
    // Just the "op" of each audio event, in the order reported, for checking a sequence of calls
    // in one comparison.
    std::vector<std::string> audioOps() const {
        std::vector<std::string> ops;
        for (const auto& e : m_trace.ofKind("audio")) ops.push_back(fieldAs<std::string>(e, "op"));
        return ops;
    }

    fs::path m_dir;
    std::string m_oldRoot;
    TraceRecorder m_trace;
};

// ---- Guarantees of every backend ----

struct Backend {
    // Becomes the last part of the test name, so it must be unique and hold only characters gtest
    // accepts there.
    const char* name;
    // A factory and not a ready object: each test opens a fresh backend in SetUp, when the
    // environment and asset folder are already in place.
    std::function<std::unique_ptr<engine::AudioEngine>()> make;
};

// Runs each TEST_P of this suite once per backend, so an expectation written here has to hold for
// the silent one and the mixer alike.
class AnyBackend : public AudioFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // WAV bytes under an .mp3 name: a backend has to go by the content, not the extension.
        writeAsset("BtnpressSound.mp3", makeWav({.seconds = 0.2}));
        m_audio = GetParam().make();
        ASSERT_NE(m_audio, nullptr) << "the backend could not start";
        // Drops whatever was traced while the backend started, so tests can count events from
        // zero.
        m_trace.clear();
    }
    void TearDown() override {
        // The backend goes first, while its asset folder and the fixture's settings still exist;
        // for the mixer this also frees the device for the next test.
        m_audio.reset();
        AudioFixture::TearDown();
    }
    std::unique_ptr<engine::AudioEngine> m_audio;
};

TEST_P(AnyBackend, IdsStartAt100000AndAreNeverReused) {
    std::set<unsigned> seen;
    // Zero stands for "no id yet", which works because real ids start far above it.
    unsigned last = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            const unsigned id = m_audio->playEffect("BtnpressSound.mp3", i % 2 == 0);
            if (last == 0) {
                EXPECT_EQ(id, 100000u);
            }
            EXPECT_GT(id, last);
            EXPECT_TRUE(seen.insert(id).second);
            last = id;
        }
        // Stopping everything between rounds would tempt a backend that ties ids to free channels
        // to hand old ones out again; the next round would then fail the comparison with the last
        // id.
        m_audio->stopAllEffects();
        EXPECT_TRUE(m_audio->playingEffects().empty());
    }
    EXPECT_GT(m_audio->playEffect("missing.mp3"), last) << "a missing sound still takes a fresh id";
}

TEST_P(AnyBackend, StoppingAnIdThatPlaysNothingChangesNothing) {
    const unsigned loop = m_audio->playEffect("BtnpressSound.mp3", true);
    const unsigned once = m_audio->playEffect("BtnpressSound.mp3", false);
    // Small numbers that could be mistaken for channel indexes, the number just below the first
    // id, and one not handed out yet: with ids 100000 and 100001 the last stray is 101001.
    for (unsigned stray : {0u, 1000u, 1001u, 99999u, once + 1000u}) m_audio->stopEffect(stray);
    ASSERT_EQ(ids(*m_audio), (std::vector<unsigned>{loop, once}));

    m_audio->stopEffect(loop);
    m_audio->stopEffect(loop);  // twice: the second names nothing any more
    EXPECT_EQ(ids(*m_audio), (std::vector<unsigned>{once}));
    const auto effects = m_audio->playingEffects();
    EXPECT_EQ(effects[0].name, "BtnpressSound.mp3");
    // The loop was started first, so a false flag here shows that the survivor is the one-shot and
    // not a mix of both entries.
    EXPECT_FALSE(effects[0].loop);
}

TEST_P(AnyBackend, VolumesAreClampedButReportedAsPassed) {
    struct Case {
        float passed;
        float applied;
    };
    // Too loud becomes 1, negative becomes 0, and NaN also becomes 0. NaN needs its own row
    // because it fails every ordered comparison and can slip through a plain min and max.
    const std::vector<Case> cases = {{0.0f, 0.0f},  {0.5f, 0.5f},  {1.0f, 1.0f},
                                     {10.0f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        m_trace.clear();
        m_audio->setEffectsVolume(c.passed);
        m_audio->setBackgroundMusicVolume(c.passed);
        EXPECT_EQ(m_audio->effectsVolume(), c.applied) << c.passed;
        EXPECT_EQ(m_audio->backgroundMusicVolume(), c.applied) << c.passed;
        const auto events = m_trace.ofKind("audio");
        // Fatal on purpose: the lines below index both events.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(fieldAs<std::string>(events[0], "op"), "effectsVolume");
        EXPECT_EQ(fieldAs<std::string>(events[1], "op"), "musicVolume");
        for (const auto& e : events) {
            const double value = fieldAs<double>(e, "value");
            // NaN is not equal to itself, so EXPECT_EQ would fail even when the value was passed
            // on correctly. The other values widen from float to double exactly and can be
            // compared directly.
            if (std::isnan(c.passed)) {
                EXPECT_TRUE(std::isnan(value));
            } else {
                EXPECT_EQ(value, static_cast<double>(c.passed));
            }
        }
    }
}

TEST_P(AnyBackend, MissingSoundsAreSilentStillGetAnIdAndAreReportedOnce) {
    const unsigned a = m_audio->playEffect("nothing_here.mp3");
    const unsigned b = m_audio->playEffect("nothing_here.mp3", true);
    m_audio->preloadEffect("nothing_here.mp3");
    m_audio->preloadEffect("also_missing.mp3");
    EXPECT_GE(a, 100000u);
    EXPECT_GT(b, a);
    m_audio->stopEffect(a);  // harmless
    m_audio->stopEffect(b);

    m_audio->playBackgroundMusic("no_music.mp3");
    // Resuming music that never loaded must neither start anything nor add a second report.
    m_audio->resumeBackgroundMusic();
    EXPECT_EQ(m_audio->backgroundMusic(), "no_music.mp3");
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());

    std::vector<std::string> missing;
    for (const auto& e : m_trace.ofKind("missing")) missing.push_back(fieldAs<std::string>(e, "name"));
    // "nothing_here.mp3" is asked for three times yet appears once, and the list follows the order
    // of first use. Effects, preloads and music all feed the same report.
    EXPECT_EQ(missing, (std::vector<std::string>{"nothing_here.mp3", "also_missing.mp3", "no_music.mp3"}));
}

TEST_P(AnyBackend, EveryCallIsReportedWithItsValues) {
    const unsigned id = m_audio->playEffect("BtnpressSound.mp3", true);
    m_audio->stopEffect(id);
    // Nothing plays by now, but the call is still traced: the trace records what the game asked
    // for, not what changed.
    m_audio->stopAllEffects();
    m_audio->preloadEffect("BtnpressSound.mp3");
    m_audio->setEffectsVolume(10.0f);
    m_audio->setBackgroundMusicVolume(0.0f);
    m_audio->playBackgroundMusic("BtnpressSound.mp3", false);
    m_audio->resumeBackgroundMusic();

    EXPECT_EQ(audioOps(), (std::vector<std::string>{"play", "stop", "stopAll", "preload", "effectsVolume",
                                                    "musicVolume", "playMusic", "resumeMusic"}));
    // The indexes below follow the list of ops just checked: 0 is the play, 3 the preload, 6 the
    // music start, 7 the resume.
    const auto events = m_trace.ofKind("audio");
    EXPECT_EQ(fieldAs<std::string>(events[0], "name"), "BtnpressSound.mp3");
    EXPECT_EQ(fieldAs<bool>(events[0], "loop"), true);
    EXPECT_EQ(fieldAs<int64_t>(events[0], "id"), static_cast<int64_t>(id));
    EXPECT_EQ(fieldAs<int64_t>(events[1], "id"), static_cast<int64_t>(id));
    EXPECT_EQ(events[2].fields.size(), 1u) << "stopAll carries only its op";
    EXPECT_EQ(fieldAs<std::string>(events[3], "name"), "BtnpressSound.mp3");
    EXPECT_EQ(fieldAs<double>(events[4], "value"), 10.0);
    EXPECT_EQ(fieldAs<double>(events[5], "value"), 0.0);
    EXPECT_EQ(fieldAs<std::string>(events[6], "name"), "BtnpressSound.mp3");
    EXPECT_EQ(fieldAs<bool>(events[6], "loop"), false);
    EXPECT_FALSE(hasField(events[7], "name"));
    EXPECT_TRUE(m_trace.ofKind("missing").empty());
}

TEST_P(AnyBackend, LoopingMusicPlaysAndNamesItself) {
    writeAsset("jungle_instrument.mp3", makeWav({.seconds = 0.5, .rate = 44100, .channels = 2}));
    EXPECT_EQ(m_audio->backgroundMusic(), "");
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    m_audio->resumeBackgroundMusic();  // nothing started yet: nothing to resume
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());

    m_audio->playBackgroundMusic("jungle_instrument.mp3");
    EXPECT_EQ(m_audio->backgroundMusic(), "jungle_instrument.mp3");
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    // Twenty times the track's 0.5 s. The call above passed no loop flag, so this also pins
    // looping as the default for music.
    m_audio->advance(10.0);
    m_audio->resumeBackgroundMusic();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
}

// A sound file in a bad state, made in the asset folder under `name`.
struct BadSound {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // path to create instead.
    void (*make)(const fs::path& file);
    const char* why;  // part of the log line; null where each backend words it its own way
};

// Takes a full path, unlike writeAsset. Empty bytes still create the file, which the zero-length
// entry relies on.
void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The fifo has no writer, so simply opening it for reading would block. Reading /proc/self/mem
// from its start fails because address zero is not mapped, which gives a real read error without
// faulty hardware. Names must differ, since failures are reported once per name and the test
// matches reports to rows by position.
const BadSound kBadSounds[] = {
    {"missing.mp3", [](const fs::path&) {}, "No such file"},
    {"zero_bytes.mp3", [](const fs::path& f) { writeBytes(f, ""); }, "an empty file"},
    {"cut_in_header.mp3", [](const fs::path& f) { writeBytes(f, makeWav({}).substr(0, 20)); }, nullptr},
    {"wrong_signature.mp3", [](const fs::path& f) { writeBytes(f, "GIF89a" + std::string(400, '\x01')); }, nullptr},
    {"folder.mp3", [](const fs::path& f) { fs::create_directory(f); }, "a folder"},
    {"fifo.mp3", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
    {"read_error.mp3", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); }, "Input/output error"},
    {"huge.mp3",
     [](const fs::path& f) {
         writeBytes(f, "");
         // One byte over 64 MiB. Growing the file this way writes no data, so on most file systems
         // it takes almost no disk space.
         fs::resize_file(f, (64u << 20) + 1);
     },
     "larger than"},
};

TEST_P(AnyBackend, BadSoundFilesPlaySilenceWithOneLogLineEach) {
    for (const BadSound& bad : kBadSounds) bad.make(m_dir / bad.name);
    m_trace.clear();
    ::alarm(10);  // a read that blocks fails the test instead of hanging it
    // Four uses of each file, one-shot, loop, preload and music, must share one report: 8 rows
    // give 8 log lines, not 32.
    for (const BadSound& bad : kBadSounds) {
        EXPECT_GE(m_audio->playEffect(bad.name), 100000u);
        m_audio->playEffect(bad.name, true);
        m_audio->preloadEffect(bad.name);
        m_audio->playBackgroundMusic(bad.name);
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << bad.name;
    }
    ::alarm(0);
    const auto missing = m_trace.ofKind("missing");
    const auto logs = m_trace.ofKind("log");
    // Both counts are fatal, because the loop below pairs report i with row i.
    ASSERT_EQ(missing.size(), std::size(kBadSounds));
    ASSERT_EQ(logs.size(), std::size(kBadSounds));
    for (size_t i = 0; i < std::size(kBadSounds); ++i) {
        const BadSound& bad = kBadSounds[i];
        EXPECT_EQ(fieldAs<std::string>(missing[i], "name"), bad.name);
        const std::string text = fieldAs<std::string>(logs[i], "text");
        // rfind with position 0 can match only at the start, so this is a prefix test; the reason
        // after the colon is checked separately.
        EXPECT_EQ(text.rfind("Could not load sound \"" + std::string(bad.name) + "\": ", 0), 0u) << text;
        if (bad.why) {
            EXPECT_NE(text.find(bad.why), std::string::npos) << text;
        }
    }
}

std::unique_ptr<engine::AudioEngine> makeMixer() {
    // SDL's dummy driver stands in for a device; the fixture sets it unless the run did.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Null when the device cannot open, for instance while another mixer backend is alive, so
    // callers check the result.
    return engine::createMixerAudio();
}

// Tests come out as Audio/AnyBackend.SomeTest/null and /mixer. gtest expands the suite when the
// program starts, so the TEST_P further down is included although it is defined after this line.
INSTANTIATE_TEST_SUITE_P(Audio, AnyBackend,
                         ::testing::Values(Backend{"null", engine::createNullAudio}, Backend{"mixer", makeMixer}),
                         [](const ::testing::TestParamInfo<Backend>& p) { return std::string(p.param.name); });

TEST_P(AnyBackend, ACutSoundPlaysWhatItHoldsWithOneLogLine) {
    const std::string whole = makeWav({.seconds = 1.0});
    std::string unknownSize = whole;
    // The size field sits right after the four letters of the chunk name. It now claims far more
    // bytes than the file has, yet nothing was lost, so the file must not be reported as cut.
    unknownSize.replace(unknownSize.find("data") + 4, 4, "\xff\xff\xff\xff");  // a recorder's header
    struct Case {
        const char* name;
        std::string bytes;
        bool cut;
    };
    // The whole file is 48044 bytes. Half of it leaves 23978 data bytes, about 0.5 s of sound.
    // Three bytes off leaves an odd 47997, so the last 16-bit sample is missing one byte.
    const Case cases[] = {
        {"HairDryer.m4a", whole.substr(0, whole.size() / 2), true},
        {"cut_in_a_sample.mp3", whole.substr(0, whole.size() - 3), true},
        {"whole.mp3", whole, false},
        {"unknown_size.mp3", unknownSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAsset(c.name, c.bytes);
        m_trace.clear();
        const unsigned id = m_audio->playEffect(c.name);
        m_audio->playEffect(c.name, true);
        m_audio->preloadEffect(c.name);
        m_audio->playBackgroundMusic(c.name);
        const auto playing = ids(*m_audio);
        // Searches instead of comparing the whole list, because the looping copy is playing as
        // well.
        EXPECT_NE(std::find(playing.begin(), playing.end(), id), playing.end()) << "it plays";
        EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(m_trace.ofKind("missing").empty());
        const auto logs = m_trace.ofKind("log");
        // Four uses, at most one line: the cut is reported on the first load and not again.
        ASSERT_EQ(logs.size(), c.cut ? 1u : 0u);
        if (c.cut) {
            const std::string text = fieldAs<std::string>(logs[0], "text");
            EXPECT_EQ(text.rfind("Could not load all of sound \"" + std::string(c.name) + "\": truncated", 0), 0u)
                << text;
        }
        m_audio->stopAllEffects();
    }
}

// ---- The silent backend: how long a one-shot effect "plays" ----

class NullAudioTest : public AudioFixture {
protected:
    // Frames of 1/60 s until the effect is no longer listed (at most 10 s).
    int framesUntilDone(engine::AudioEngine& a, unsigned id) {
        // Advances first and looks afterwards, so the result is the number of steps taken, never
        // 0. A result of -1 means the effect outlived 600 steps.
        for (int frame = 1; frame <= 600; ++frame) {
            a.advance(kFrame);
            const auto now = ids(a);
            if (std::find(now.begin(), now.end(), id) == now.end()) return frame;
        }
        return -1;
    }
};

TEST_F(NullAudioTest, OneShotEffectsLastAsLongAsTheirFile) {
    writeAsset("quarter.wav", makeWav({.seconds = 0.25}));
    writeAsset("half_stereo.mp3", makeWav({.seconds = 0.5, .rate = 44100, .channels = 2}));
    writeAsset("with_list.mp3", makeWav({.seconds = 0.5, .extraChunk = true}));
    writeAsset("not_wav.mp3", "OggS and then some bytes that are not a WAV header");
    std::string truncated = makeWav({.seconds = 1.0});
    truncated.resize(truncated.size() / 2);
    writeAsset("truncated.wav", truncated);

    struct Case {
        const char* name;
        int frames;  // frames of 1/60 s after which it is gone
    };
    // Frames are seconds times 60. Content that is not WAV and a missing file both count as one
    // second. The truncated file declares 1 s but holds 11989 samples, 0.4995 s or 29.97 frames,
    // so it is gone at frame 30: the length comes from the data present, not the header.
    const std::vector<Case> cases = {
        {"quarter.wav", 15}, {"half_stereo.mp3", 30}, {"with_list.mp3", 30},
        {"not_wav.mp3", 60}, {"missing.mp3", 60},     {"truncated.wav", 30},
    };
    auto audio = engine::createNullAudio();
    for (const Case& c : cases) {
        const unsigned id = audio->playEffect(c.name);
        EXPECT_EQ(framesUntilDone(*audio, id), c.frames) << c.name;
    }
}

TEST_F(NullAudioTest, LoopingEffectsPlayUntilStopped) {
    writeAsset("shower.wav", makeWav({.seconds = 0.1}));
    auto audio = engine::createNullAudio();
    const unsigned loop = audio->playEffect("shower.wav", true);
    const unsigned once = audio->playEffect("shower.wav");
    audio->advance(0.05);
    EXPECT_EQ(ids(*audio), (std::vector<unsigned>{loop, once}));
    // Far past the 0.1 s file in a single step: the one-shot goes, while the loop survives however
    // large the step is.
    audio->advance(60.0);
    EXPECT_EQ(ids(*audio), (std::vector<unsigned>{loop}));
    audio->advance(-5.0);  // time never runs backwards
    audio->stopEffect(loop);
    EXPECT_TRUE(audio->playingEffects().empty());
}

TEST_F(NullAudioTest, MusicPlayedOnceEndsAndResumeStartsItAgain) {
    writeAsset("tune.wav", makeWav({.seconds = 0.5}));
    auto audio = engine::createNullAudio();
    audio->playBackgroundMusic("tune.wav", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->advance(0.4);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // 0.6 s in total, past the 0.5 s tune. The name stays set after the end, which is what lets
    // resume start the same tune again.
    audio->advance(0.2);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->backgroundMusic(), "tune.wav");
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(NullAudioTest, TheInstalledBackendIsSilentUntilReplaced) {
    // The installed backend is global, so the test clears it first, whatever ran before, and again
    // at the end so that none of its own stays installed.
    engine::setAudio(nullptr);
    engine::AudioEngine& first = engine::audio();
    EXPECT_GE(first.playEffect("x.mp3"), 100000u);
    EXPECT_EQ(&engine::audio(), &first) << "the same backend until another is installed";
    auto mine = engine::createNullAudio();
    // Taken before the move, since the unique_ptr is empty afterwards.
    engine::AudioEngine* raw = mine.get();
    engine::setAudio(std::move(mine));
    EXPECT_EQ(&engine::audio(), raw);
    engine::setAudio(nullptr);
}

// ---- The SDL2_mixer backend on the dummy driver ----

class MixerAudioTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        m_audio = makeMixer();
        ASSERT_NE(m_audio, nullptr);
    }
    void TearDown() override {
        // Closes the device. It can be open only once at a time, so a backend left alive would
        // make the next test's makeMixer return null.
        m_audio.reset();
        AudioFixture::TearDown();
    }
    // Waits (up to 5 s of real time, since the mixer plays in real time) for a condition.
    static bool waitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look after the deadline, in case the thread slept past it while the condition
        // came true.
        return done();
    }
    std::unique_ptr<engine::AudioEngine> m_audio;
};

TEST_F(MixerAudioTest, OneShotEffectsEndByThemselvesLoopsDoNot) {
    writeAsset("blip.mp3", makeWav({.seconds = 0.05}));  // WAV data behind an .mp3 name
    const unsigned loop = m_audio->playEffect("blip.mp3", true);
    const unsigned once = m_audio->playEffect("blip.mp3");
    EXPECT_EQ(ids(*m_audio), (std::vector<unsigned>{loop, once}));
    // No advance call is needed here: the mixer's own playback ends the 0.05 s sound, so the test
    // polls instead of stepping time.
    EXPECT_TRUE(waitFor([&] { return ids(*m_audio) == std::vector<unsigned>{loop}; }));
    const unsigned next = m_audio->playEffect("blip.mp3");
    EXPECT_EQ(ids(*m_audio), (std::vector<unsigned>{loop, next})) << "a finished channel is used again";
    m_audio->stopEffect(once);  // finished long ago: its channel now plays `next`
    EXPECT_EQ(ids(*m_audio), (std::vector<unsigned>{loop, next}));
    m_audio->stopAllEffects();
    EXPECT_TRUE(m_audio->playingEffects().empty());
    EXPECT_TRUE(m_trace.ofKind("missing").empty());
}

TEST_F(MixerAudioTest, MoreChannelsWhenAllAreBusy) {
    writeAsset("loop.wav", makeWav({.seconds = 0.2}));
    std::vector<unsigned> started;
    // SDL_mixer starts with 8 channels by default, so 40 loops force the backend to add more; none
    // may be dropped or replace an earlier one.
    for (int i = 0; i < 40; ++i) started.push_back(m_audio->playEffect("loop.wav", true));
    EXPECT_EQ(ids(*m_audio), started);
    m_audio->stopEffect(started[3]);
    started.erase(started.begin() + 3);
    EXPECT_EQ(ids(*m_audio), started);
}

TEST_F(MixerAudioTest, BrokenFilesPlaySilence) {
    // The explicit length is needed because the text contains zero bytes, which would end a plain
    // C string. The signature is right, but there is no format or data chunk, so the failure comes
    // from parsing and not from the first bytes.
    writeAsset("broken.mp3", std::string("RIFF\x10\0\0\0WAVEjunk", 16));
    const unsigned id = m_audio->playEffect("broken.mp3");
    EXPECT_GE(id, 100000u);
    EXPECT_TRUE(m_audio->playingEffects().empty());
    m_audio->playBackgroundMusic("broken.mp3");
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    // The effect and the music failed on the same name, so they share one report.
    EXPECT_EQ(m_trace.ofKind("missing").size(), 1u);
}

TEST_F(MixerAudioTest, OnlyOneDeviceAtATime) {
    m_trace.clear();
    EXPECT_EQ(engine::createMixerAudio(), nullptr);
    EXPECT_EQ(m_trace.ofKind("log").size(), 1u);
    // Without this the second open would fail just as the first one did.
    m_audio.reset();
    EXPECT_NE(makeMixer(), nullptr) << "the device can open again once closed";
}

TEST(MixerAudioDevice, NoDeviceGivesNullAndOneLogLine) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    // Made before the backend, so it catches the line logged when opening fails. There is no
    // fixture here, so the test restores the driver and the stderr switch itself, before checking
    // anything.
    TraceRecorder trace;
    engine::setLogToStderr(false);
    auto audio = engine::createMixerAudio();
    engine::setLogToStderr(true);
    // An unset variable is put back as unset and not as empty, so later tests see the environment
    // they started with.
    if (old) {
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_EQ(audio, nullptr);
    EXPECT_EQ(trace.ofKind("log").size(), 1u);
}

}  // namespace
