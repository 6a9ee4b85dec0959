// The share capture on the GL renderer: the saved picture is the screen as it is, without
// the play sprite and without the settings panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <engine/director.h>
#include <engine/image.h>
#include <engine/render_texture.h>

#include "gl_game_fixture.h"

namespace qt_test {
namespace {

class ShareGlTest : public GlGameTest {
protected:
    // The running scene drawn into a picture of the design size, as it stands now.
    engine::Image render() {
        auto target = engine::RenderTexture::create(1024, 768);
        target->begin();
        target->drawNode(*running());
        target->end();
        return target->readImage();
    }

    // Pixels inside a design-unit box whose colour differs by more than `tolerance` in a channel.
    static int differing(const engine::Image& a, const engine::Image& b, engine::Rect box, int tolerance) {
        int count = 0;
        const int x0 = std::max(0, static_cast<int>(box.x)), x1 = std::min(a.width, static_cast<int>(box.maxX()));
        const int top = std::max(0, static_cast<int>(768 - box.maxY()));
        const int bottom = std::min(a.height, static_cast<int>(768 - box.y));
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c)
                    if (std::abs(a.at(x, y)[c] - b.at(x, y)[c]) > tolerance) {
                        ++count;
                        break;
                    }
        return count;
    }

    engine::Rect layerBox(const char* name) const {
        const engine::Vec2 c = centreOf(name);
        const engine::Rect own = find(name)->boundingBox();
        return {c.x - own.width / 2, c.y - own.height / 2, own.width, own.height};
    }
};

TEST_F(ShareGlTest, SavedPictureShowsNeitherThePlaySpriteNorThePanel) {
    startAtMainMenu();
    tap(centreOf("settingButton"));
    wait(1.1);
    const engine::Rect play = layerBox("playSprite");
    const engine::Rect panel = layerBox("shareButton");
    ASSERT_GT(play.width * play.height, 100.0f);

    tap(centreOf("shareButton"));

    // The same moment drawn with everything on screen...
    const engine::Image onScreen = render();
    // ...and with the play sprite and the panel out of the way, as the capture draws it.
    engine::Node* playSprite = find("playSprite");
    const engine::Vec2 playAt = playSprite->position();
    playSprite->setPosition(100000000.0f, 100000000.0f);
    for (const char* name : {"settingButton", "soundButton", "shareButton"}) find(name)->setVisible(false);
    const engine::Image without = render();
    playSprite->setPosition(playAt);
    for (const char* name : {"settingButton", "soundButton", "shareButton"}) find(name)->setVisible(true);

    frames(1);  // the picture is written off the frame and is whole by the next one
    const engine::Image saved = engine::loadPng(dataDir + "Image_Save.png");
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 768);

    const engine::Rect whole{0, 0, 1024, 768};
    EXPECT_LE(differing(saved, without, whole, 2), 0);
    const float playArea = play.width * play.height;
    const float panelArea = panel.width * panel.height;
    EXPECT_GT(differing(saved, onScreen, play, 8), static_cast<int>(playArea * 0.2f));
    EXPECT_GT(differing(saved, onScreen, panel, 8), static_cast<int>(panelArea * 0.2f));
    if (HasFailure()) {
        engine::savePng(saved, "share_saved.png");
        engine::savePng(onScreen, "share_on_screen.png");
    }
}

}  // namespace
}  // namespace qt_test
