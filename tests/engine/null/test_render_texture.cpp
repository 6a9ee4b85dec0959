// Render textures on the logic-only backend: new ones are transparent, stamp positions along
// a brush path, and the stroke eraser's bookkeeping.
#include <gtest/gtest.h>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

TEST_F(EngineFixture, NewRenderTextureIsTransparentOnTheLogicOnlyBackend) {
    const Image image = RenderTexture::create(33, 17)->readImage();
    ASSERT_EQ(image.width, 33);
    ASSERT_EQ(image.height, 17);
    for (uint8_t byte : image.pixels) ASSERT_EQ(byte, 0);
}

TEST(StampPositions, OneUnitApartFromTheStartLeavingTheEndForTheNextMove) {
    struct Case {
        const char* name;
        Vec2 from, to;
        std::vector<Vec2> want;
    };
    const Case cases[] = {
        {"a whole distance", {0, 0}, {3, 4}, {{0, 0}, {0.6f, 0.8f}, {1.2f, 1.6f}, {1.8f, 2.4f}, {2.4f, 3.2f}}},
        {"a part unit rounds up the count", {10, 0}, {12.5f, 0}, {{10, 0}, {11, 0}, {12, 0}}},
        {"less than a unit", {5, 5}, {5, 5.5f}, {{5, 5}}},
        {"the same point", {7, 7}, {7, 7}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> got{{-1, -1}};  // appended to, never cleared
        appendStampPositions(c.from, c.to, got);
        ASSERT_EQ(got.size(), c.want.size() + 1) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(got[i + 1].x, c.want[i].x, 1e-5f) << c.name << " stamp " << i;
            EXPECT_NEAR(got[i + 1].y, c.want[i].y, 1e-5f) << c.name << " stamp " << i;
        }
    }
    std::vector<Vec2> none;
    appendStampPositions({0, 0}, {INFINITY, 0}, none);
    EXPECT_TRUE(none.empty()) << "a point at infinity lays no endless stroke";
}

TEST_F(EngineFixture, StrokeEraserHandsEveryStampToTheBackendInOneCall) {
    makePicture("brush.png", 48, 48);
    auto canvas = RenderTexture::create(200, 100);
    auto brush = Sprite::create("brush.png");
    std::vector<Vec2> stamps;
    appendStampPositions({10, 10}, {110, 10}, stamps);
    Renderer& r = Director::instance().renderer();
    r.beginFrame(1024, 768);
    canvas->eraseAlongStroke(*brush, stamps);
    EXPECT_EQ(r.stats().stamps, 100u);
    EXPECT_EQ(r.stats().drawCalls, 1u);

    brush->setVisible(false);  // as drawNode() would draw it: not at all
    canvas->eraseAlongStroke(*brush, stamps);
    auto empty = std::make_shared<Sprite>();  // no picture
    canvas->eraseAlongStroke(*empty, stamps);
    EXPECT_EQ(r.stats().stamps, 100u);
}

}  // namespace
