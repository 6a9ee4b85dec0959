// Render textures on real pixels: a new one is fully transparent whatever the graphics memory
// held before, a canvas keeps what was drawn and rubbed into it through a lost context, and one
// limited to some of its tiles draws those and nothing else.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "gl_fixture.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;
using gltest::Rgba;

class RenderTextureTest : public GlSceneTest {
protected:
    // Index and value of the first byte that is not 0, or -1.
    static std::pair<long, int> firstNonZero(const Image& image) {
        for (size_t i = 0; i < image.pixels.size(); ++i)
            if (image.pixels[i] != 0) return {static_cast<long>(i), image.pixels[i]};
        return {-1, 0};
    }
};

TEST_F(RenderTextureTest, NewRenderTexturesAreFullyTransparent) {
    makePicture("paint.png", 64, 64, {200, 30, 90, 255});
    auto paint = Sprite::create("paint.png");
    paint->setScale(8);
    const std::pair<int, int> sizes[] = {{kWidth, kHeight}, {64, 64}, {97, 31}, {1, 1}};
    // Fill the graphics memory with opaque pictures and let them go, a few times over, so that
    // new targets are likely to be given memory that held them.
    for (int round = 0; round < 3; ++round) {
        std::vector<RenderTexturePtr> old;
        for (const auto& [w, h] : sizes) {
            auto rt = RenderTexture::create(w, h);
            rt->beginWithClear({0.3f, 0.6f, 0.9f, 1.0f});
            rt->drawNode(*paint);
            rt->end();
            ASSERT_NE(firstNonZero(rt->readImage()).first, -1);
            old.push_back(rt);
        }
        old.clear();
        for (const auto& [w, h] : sizes) {
            auto fresh = RenderTexture::create(w, h);
            const Image image = fresh->readImage();
            ASSERT_EQ(image.width, w);
            ASSERT_EQ(image.height, h);
            const auto [at, value] = firstNonZero(image);
            EXPECT_EQ(at, -1) << w << " x " << h << ": byte " << at << " is " << value;
        }
    }
    // Re-created after a loss with no copy kept, a render texture is transparent too.
    auto rt = RenderTexture::create(64, 64);
    rt->beginWithClear({1, 1, 1, 1});
    rt->end();
    rt->recreate();
    EXPECT_EQ(firstNonZero(rt->readImage()).first, -1);
}

// A bath canvas: a snapshot of the scene with its alpha rubbed through by brush stamps, one by
// one and along a stroke, shown over a live picture. After the context is lost and recovered
// through the director, the canvas holds the same pixels and the screen looks the same.
TEST_F(RenderTextureTest, CanvasKeepsWhatWasRubbedThroughALostContext) {
    makePicture("live.png", kWidth, kHeight, {0, 160, 0, 255});
    makePicture("snapshot.png", 100, 80, {250, 200, 40, 255});
    Image brushPicture = Image::blank(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = brushPicture.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>((x * 16 + y * 5) % 256);  // uneven, so partial alphas show
        }
    ASSERT_TRUE(savePng(brushPicture, (assets / "brush.png").string()));

    auto scene = Scene::create();
    auto live = Sprite::create("live.png");
    live->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(live, 0);
    auto canvas = RenderTexture::create(kWidth, kHeight);
    canvas->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(canvas, 1);
    auto brush = Sprite::create("brush.png");
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    auto snapshot = Sprite::create("snapshot.png");
    snapshot->setPosition(150, 110);

    canvas->beginWithClear({0.1f, 0.1f, 0.5f, 1.0f});
    canvas->drawNode(*snapshot);
    canvas->setColorMask({false, false, false, true});
    for (int i = 0; i < 40; ++i) {
        brush->setPosition(60.0f + i, 60.0f);
        canvas->drawNode(*brush);
    }
    canvas->end();
    std::vector<Vec2> stroke;
    appendStampPositions({120, 150}, {220, 130}, canvas->stampReach(*brush), stroke);
    canvas->eraseAlongStroke(*brush, stroke);

    Director& d = Director::instance();
    d.runWithScene(scene);
    frames(1);
    const Image canvasBefore = canvas->readImage();
    const Image screenBefore = readWindow();
    ASSERT_TRUE(near(screenBefore, 150, 110, {250, 200, 40, 255}, "canvas_before"));
    ASSERT_TRUE(near(screenBefore, 30, 200, {26, 26, 128, 255}, "canvas_before"));
    // Rubbed through: the live picture shows.
    ASSERT_TRUE(near(screenBefore, 70, 60, {0, 160, 0, 255}, "canvas_before", 40));

    ASSERT_TRUE(window->recreateContext());
    d.recoverGraphics();
    frames(1);
    const Image canvasAfter = canvas->readImage();
    ASSERT_EQ(canvasAfter.pixels.size(), canvasBefore.pixels.size());
    long differing = 0;
    for (size_t i = 0; i < canvasBefore.pixels.size(); ++i)
        differing += canvasBefore.pixels[i] != canvasAfter.pixels[i];
    EXPECT_EQ(differing, 0) << "bytes of the canvas changed through the loss";
    const Image screenAfter = readWindow();
    long screenDiffering = 0;
    for (size_t i = 0; i < screenBefore.pixels.size(); ++i)
        screenDiffering += std::abs(screenBefore.pixels[i] - screenAfter.pixels[i]) > 1;
    EXPECT_EQ(screenDiffering, 0);
    if (screenDiffering > 0) {
        savePng(screenBefore, "canvas_screen_before.png");
        savePng(screenAfter, "canvas_screen_after.png");
    }
    EXPECT_FALSE(canvas->hasSavedContent()) << "the copy goes once it is back on the graphics side";
}

// A red canvas of 5 x 4 tiles (the top row 48 pixels tall) over a green picture: the tiles the
// areas reach into show red, every other place the green under it, and a frame whose tiles do
// not change redraws nothing.
struct ShownCase {
    const char* name;
    std::vector<Rect> areas;                 // given to showOnly()
    std::vector<Rect> more;                  // then each given to showAlso()
    std::vector<std::pair<int, int>> shown;  // (column, row) from the bottom left
};

TEST_F(RenderTextureTest, ACanvasShownOnlyOnSomeTilesDrawsThoseAndNothingElse) {
    makePicture("live.png", kWidth, kHeight, {0, 160, 0, 255});
    auto scene = Scene::create();
    auto live = Sprite::create("live.png");
    live->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(live, 0);
    auto canvas = RenderTexture::create(kWidth, kHeight);
    canvas->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    canvas->beginWithClear({1, 0, 0, 1});
    canvas->end();
    scene->addChild(canvas, 1);
    Director& d = Director::instance();
    d.runWithScene(scene);
    frames(1);

    const ShownCase cases[] = {
        {"none", {}, {}, {}},
        {"one tile exactly", {{64, 64, 64, 64}}, {}, {{1, 1}}},
        {"across four tiles", {{100, 50, 40, 20}}, {}, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {"partly outside, into the short top row", {{-30, 200, 60, 100}}, {}, {{0, 3}}},
        {"wholly outside", {{-100, -100, 50, 50}, {kWidth, 0, 10, 10}}, {}, {}},
        {"one, then one more", {{10, 10, 5, 5}}, {{300, 230, 5, 5}}, {{0, 0}, {4, 3}}},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->showOnly(c.areas);
        for (const Rect& r : c.more) canvas->showAlso(r);
        frames(1);
        const Image screen = readWindow();
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col) {
                const bool shown = std::find(c.shown.begin(), c.shown.end(), std::pair{col, row}) != c.shown.end();
                const Rgba expected = shown ? Rgba{255, 0, 0, 255} : Rgba{0, 160, 0, 255};
                // Each tile's corners, a pixel in: nothing bleeds over a tile's border.
                for (const auto& [x, y] :
                     {std::pair{col * 64 + 1, row * 64 + 1}, std::pair{col * 64 + 62, row * 64 + 1},
                      std::pair{col * 64 + 1, std::min(row * 64 + 62, kHeight - 2)},
                      std::pair{col * 64 + 62, std::min(row * 64 + 62, kHeight - 2)}})
                    EXPECT_TRUE(near(screen, x, y, expected, std::string("shown_tiles_") + c.name, 0))
                        << "tile " << col << ", " << row;
            }
        frames(1);
        EXPECT_EQ(d.lastFrame().pixels, 0) << "nothing changed";
    }
    // A tile that comes is redrawn around it, not the whole frame.
    canvas->showOnly(std::vector<Rect>{{64, 64, 64, 64}});
    frames(2);
    canvas->showAlso({200, 10, 4, 4});
    frames(1);
    EXPECT_GT(d.lastFrame().pixels, 0);
    EXPECT_LT(d.lastFrame().pixels, kWidth * kHeight / 2);

    canvas->showAll();
    frames(1);
    EXPECT_TRUE(near(readWindow(), 5, 5, {255, 0, 0, 255}, "shown_all", 0));
}

}  // namespace
