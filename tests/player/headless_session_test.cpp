// The headless session on the offscreen GL driver, with a small test scene: shots hold the
// real frame, input commands arrive in design units between frames, only frames and waits
// move the clock, and the lifecycle and GL-loss commands reach the game's hooks.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/image.h"
#include "headless.h"
#include "player_fixture.h"

namespace playertest {
namespace {
using engine::TouchPhase;
using engine::Vec2;

class HeadlessSessionTest : public HostFixture {
protected:
    // Runs a script in a fresh session; returns its exit status.
    int runScript(const char* text) {
        const player::ParseResult parsed = player::parseScript(text);
        EXPECT_FALSE(parsed.error) << parsed.error->message;
        if (!m_started) {
            engine::WindowSettings w;
            w.resizable = false;
            w.hidden = true;
            w.vsync = false;
            EXPECT_TRUE(m_host.install(m_options, true, nullptr)) << m_host.error();
            EXPECT_TRUE(m_host.openWindow(w)) << m_host.error();
            m_session = std::make_unique<player::HeadlessSession>(m_host, testHooks(m_seen));
            m_session->start();
            m_started = true;
        }
        return m_session->run(*parsed.script);
    }
    void TearDown() override {
        m_session.reset();
        m_host.shutdown();
        HostFixture::TearDown();
    }
    engine::Image shot(const std::string& name) { return engine::loadPng((m_dir / "out" / name).string()); }

    player::Host m_host;
    std::unique_ptr<player::HeadlessSession> m_session;
    bool m_started = false;
};

bool isRed(const engine::Image& img, int x, int yFromBottom) {
    const uint8_t* p = img.at(x, img.height - 1 - yFromBottom);
    return p[0] > 250 && p[1] < 5 && p[2] < 5 && p[3] == 255;
}
bool isBlack(const engine::Image& img, int x, int yFromBottom) {
    const uint8_t* p = img.at(x, img.height - 1 - yFromBottom);
    return p[0] < 5 && p[1] < 5 && p[2] < 5 && p[3] == 255;
}

TEST_F(HeadlessSessionTest, ShotHoldsTheDrawnFrameUpright) {
    ASSERT_EQ(runScript("frames 2\nshot a.png\n"), 0);
    const engine::Image img = shot("a.png");
    ASSERT_EQ(img.width, 1024);
    ASSERT_EQ(img.height, 768);
    // The square covers design x 100..200, y 50..150 (origin bottom left).
    EXPECT_TRUE(isRed(img, 150, 100));
    EXPECT_TRUE(isRed(img, 101, 51));
    EXPECT_TRUE(isBlack(img, 99, 100));
    EXPECT_TRUE(isBlack(img, 150, 152));
    EXPECT_TRUE(isBlack(img, 900, 700));
}

TEST_F(HeadlessSessionTest, TouchesArriveInDesignUnitsWithoutTakingTime) {
    // The first frame makes the scene the running one.
    ASSERT_EQ(runScript("frames 1\ntap 10 20\ndown 5 6\nmove 7 8\ncancel 7 8\nback\n"), 0);
    EXPECT_EQ(engine::Director::instance().frameCount(), 1u);
    ASSERT_EQ(runScript("drag 0 0 30 60 3\n"), 0);
    // down, frame, move, frame, move, frame, move, frame, up
    EXPECT_EQ(engine::Director::instance().frameCount(), 5u);

    const std::vector<SeenTouch> expected = {
        {TouchPhase::Began, {10, 20}}, {TouchPhase::Ended, {10, 20}},   {TouchPhase::Began, {5, 6}},
        {TouchPhase::Moved, {7, 8}},   {TouchPhase::Cancelled, {7, 8}}, {TouchPhase::Began, {0, 0}},
        {TouchPhase::Moved, {10, 20}}, {TouchPhase::Moved, {20, 40}},   {TouchPhase::Moved, {30, 60}},
        {TouchPhase::Ended, {30, 60}},
    };
    expectTouches(m_seen, expected);
    EXPECT_EQ(m_seen.backKeys, 1);
}

TEST_F(HeadlessSessionTest, OnlyFramesAndWaitsMoveTheVirtualClock) {
    ASSERT_EQ(runScript("wait 0.5\nframes 3\njava ScaleMyView  92 \n"), 0);
    EXPECT_EQ(engine::Director::instance().frameCount(), 33u);
    EXPECT_NEAR(engine::Director::instance().time(), 33.0 / 60.0, 1e-12);
    EXPECT_EQ(m_seen.scaleText, "92");
}

TEST_F(HeadlessSessionTest, BackgroundStopsTheFrameLoopUntilForeground) {
    ASSERT_EQ(runScript("frames 2\nbackground\nframes 5\nforeground\nframes 1\n"), 0);
    EXPECT_EQ(m_seen.backgrounds, 1);
    EXPECT_EQ(m_seen.foregrounds, 1);
    EXPECT_EQ(engine::Director::instance().frameCount(), 3u);
}

TEST_F(HeadlessSessionTest, LostContextIsRecoveredThroughTheRendererInit) {
    ASSERT_EQ(runScript("frames 1\ngl-lost\nshot before.png\nframes 1\nshot after.png\n"), 0);
    EXPECT_EQ(m_seen.rendererInits, 2);
    // Right after the loss the scene is drawn again for the shot; the textures came back.
    EXPECT_TRUE(isRed(shot("before.png"), 150, 100));
    EXPECT_TRUE(isRed(shot("after.png"), 150, 100));
}

TEST_F(HeadlessSessionTest, QuitEndsTheScript) {
    ASSERT_EQ(runScript("frames 1\nquit\nframes 10\n"), 0);
    EXPECT_EQ(engine::Director::instance().frameCount(), 1u);
}

TEST_F(HeadlessSessionTest, DumpCarriesTheHooksGlobals) {
    ASSERT_EQ(runScript("frames 1\ndump sub/state.json\n"), 0);
    std::string text;
    ASSERT_TRUE(engine::readFile((m_dir / "out" / "sub" / "state.json").string(), text));
    const auto dump = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(dump["globals"], (nlohmann::ordered_json{{"test", true}}));
    EXPECT_EQ(dump["scene"], "RecordingLayer");
    EXPECT_EQ(dump["frame"], 1);
}

}  // namespace
}  // namespace playertest
