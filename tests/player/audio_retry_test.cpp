// The window's sound without a device at the start: retries with growing pauses, one log
// line for all the failed ones, the game's volumes, music and effect ids carried over to the
// device once it answers; and through the host on real SDL, a missing driver and a missing
// sound card that leave the log quiet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_retry.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "host.h"
#include "player_fixture.h"
#include "player_process.h"

namespace playertest {
namespace {
using player::AudioRetry;

// A second of silence as a WAV file.
void writeWav(const std::filesystem::path& path) {
    const uint32_t rate = 8000, bytes = rate * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

class LogLines : public engine::TraceSink {
public:
    void onEvent(const engine::TraceEvent& e) override {
        if (e.kind == "missing") ++missing;
        if (e.kind != "log") return;
        for (const auto& [name, value] : e.fields) {
            if (name == "text") lines.push_back(std::get<std::string>(value));
        }
    }
    size_t count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
    int missing = 0;
};

TEST(AudioRetry, PausesGrowToAMinute) {
    const std::pair<int, double> cases[] = {{0, 2}, {1, 4}, {2, 8}, {3, 16}, {4, 32}, {5, 60}, {6, 60}, {1000, 60}};
    for (const auto& [retry, seconds] : cases) EXPECT_EQ(AudioRetry::pause(retry), seconds) << retry;
}

TEST(AudioRetry, TriesWhenDueLogsOneFailureAndHandsTheGameOver) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qt-audio-retry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"music.mp3", "shower.mp3", "towel.mp3"}) writeWav(dir / name);
    const std::string assetsBefore = engine::assetRoot();
    engine::setAssetRoot(dir.string() + "/");
    LogLines log;
    engine::setTraceSink(&log);
    std::vector<double> tries;
    double now = 0;
    bool deviceThere = false;
    AudioRetry audio(engine::createNullAudio(), [&]() -> std::unique_ptr<engine::AudioEngine> {
        tries.push_back(now);
        return deviceThere ? engine::createNullAudio() : nullptr;
    });

    // What the game did while silent.
    audio.setEffectsVolume(0.5f);
    audio.setBackgroundMusicVolume(0.25f);
    audio.playBackgroundMusic("music.mp3", true);
    const unsigned before = audio.playEffect("shower.mp3", true);

    while (now < 200) {
        now += 0.5;
        audio.retry(0.5);
    }
    EXPECT_EQ(tries, (std::vector<double>{2, 6, 14, 30, 62, 122, 182})) << "each pause after the last try";
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.count("still no audio device"), 1u) << "a failed retry is logged once";

    deviceThere = true;
    while (now < 300 && !audio.hasDevice()) {
        now += 0.5;
        audio.retry(0.5);
    }
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(now, 242);
    EXPECT_EQ(log.count("found an audio device"), 1u);
    audio.retry(1000);
    EXPECT_EQ(tries.size(), 8u) << "no more tries once found";

    // The device took the volumes and the music over.
    EXPECT_EQ(audio.effectsVolume(), 0.5f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 0.25f);
    EXPECT_EQ(audio.backgroundMusic(), "music.mp3");
    // The id the game held from the silent time names nothing on the device.
    const unsigned after = audio.playEffect("towel.mp3", true);
    EXPECT_GT(after, before);
    audio.stopEffect(before);
    ASSERT_EQ(audio.playingEffects().size(), 1u);
    EXPECT_EQ(audio.playingEffects()[0].id, after);
    audio.stopEffect(after);
    EXPECT_TRUE(audio.playingEffects().empty());
    EXPECT_EQ(log.missing, 0);
    engine::setTraceSink(nullptr);
    engine::setAssetRoot(assetsBefore);
    std::filesystem::remove_all(dir);
}

// The host on real SDL with SDL_AUDIODRIVER chosen by the test.
class HostAudioTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        m_options.mute.reset();
    }
    void TearDown() override {
        m_host.shutdown();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        HostFixture::TearDown();
    }
    std::string log() const { return readText(m_dir / "state" / "quimbletoft" / "quimbletoft.log"); }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    player::Host m_host;
};

TEST_F(HostAudioTest, ADriverThatComesLaterIsFound) {
    ::setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    ASSERT_TRUE(m_host.install(m_options, false, nullptr)) << m_host.error();
    ASSERT_NE(m_host.audioRetry(), nullptr);
    EXPECT_EQ(count(log(), "no audio device: playing silently"), 1u);
    for (int i = 0; i < 4; ++i) m_host.retryAudio(100);
    EXPECT_EQ(m_host.audioRetry()->failedRetries(), 4);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    m_host.retryAudio(100);
    EXPECT_TRUE(m_host.audioRetry()->hasDevice());
    const std::string text = log();
    EXPECT_EQ(count(text, "still no audio device"), 1u) << text;
    EXPECT_EQ(count(text, "found an audio device"), 1u) << text;
}

TEST_F(HostAudioTest, AMissingSoundCardIsNotScannedAgainAndAgain) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ASSERT_TRUE(m_host.install(m_options, false, nullptr)) << m_host.error();
    if (!m_host.audioRetry()) GTEST_SKIP() << "this machine has a sound card";
    const size_t first = count(log(), "ALSA lib");
    if (first == 0) GTEST_SKIP() << "the sound library said nothing of the missing card";
    // Left running, SDL's audio would look for cards every five seconds, each time with all
    // those lines again; and each retry would repeat them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5600));
    for (int i = 0; i < 3; ++i) m_host.retryAudio(100);
    EXPECT_EQ(m_host.audioRetry()->failedRetries(), 3);
    const std::string text = log();
    EXPECT_EQ(count(text, "ALSA lib"), first) << text;
    EXPECT_EQ(count(text, "still no audio device"), 1u);
}

}  // namespace
}  // namespace playertest
