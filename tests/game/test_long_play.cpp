// An hour of play in the front screens on the virtual clock: whatever the game builds and
// releases over and over (scenes, sprites, timers, textures, share captures) must come back
// to the same count every round, so nothing piles up over a long session.
#include <gtest/gtest.h>

#include <engine/director.h>
#include <engine/render_texture.h>
#include <engine/texture.h>

#include "game_fixture.h"

namespace qt_test {
namespace {

size_t countNodes(const engine::Node& node) {
    size_t n = 1;
    for (const auto& child : node.children()) n += countNodes(*child);
    return n;
}

struct Census {
    size_t nodes = 0;
    size_t liveTextures = 0;
    size_t cachedTextures = 0;
    size_t renderTextures = 0;
    bool operator==(const Census&) const = default;
};

class LongPlayTest : public GameTest {
protected:
    Census census() const {
        return {countNodes(*running()), engine::TextureCache::liveTextures().size(),
                engine::Director::instance().textureCache().size(), engine::RenderTexture::liveRenderTextures().size()};
    }
    // One round: the settings panel, a share, the pet selection and back to the main menu.
    void playRound() {
        tap(centreOf("settingButton"));
        wait(1.2);
        tap(centreOf("shareButton"));
        wait(2.2);
        tap(centreOf("settingButton"));
        wait(1.2);
        tap(centreOf("playSprite"));
        wait(1.0);
        ASSERT_EQ(runningClass(), "level_sel");
        wait(5.0);
        tap(centreOf("backSprite"));
        wait(1.0);
        ASSERT_EQ(runningClass(), "HelloWorld");
        wait(8.4);  // 20 s a round
    }
};

TEST_F(LongPlayTest, AnHourOfPlayLeavesNothingBehind) {
    startAtMainMenu();
    playRound();  // the first round fills the caches
    trace.events.clear();
    const Census first = census();
    for (int round = 1; round < 180; ++round) {
        playRound();
        if (HasFatalFailure()) return;
        if (round % 30 == 0) {
            EXPECT_EQ(census(), first) << "after round " << round;
            trace.events.clear();
        }
    }
    EXPECT_EQ(census(), first);
    EXPECT_GE(engine::Director::instance().frameCount(), 60u * 60u * 60u);
}

}  // namespace
}  // namespace qt_test
