// Erasing along a stroke in one pass gives the pixels of stamping one by one: the same
// colours everywhere, and alphas that differ by at most one step per stamp covering a pixel
// (the one pass rounds once, stamping rounds after every stamp). Checked on real pixels for
// brushes turned, scaled, flipped, half transparent and cut from a larger picture, over
// strokes longer than one batch of the backend. And the backend's shortcut of shading each
// batch only where it can change a pixel, many batches to a draw, gives byte for byte the
// pixels of shading each batch over its whole box in a draw of its own.
#include <cmath>
#include <cstring>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "gl_fixture.h"
#include "render/gles/stroke_cover.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;

// A round white brush whose alpha at each pixel is alphaAt(distance from the centre, 0 to 1 at the
// rim, and column).
template <typename AlphaAt>
Image roundBrush(int size, AlphaAt alphaAt) {
    Image image = Image::blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
            uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(alphaAt(d, x));
        }
    return image;
}

// A brush like the bath's: a round, soft-edged alpha shape, white.
Image softBrush(int size) {
    return roundBrush(
        size, [](float d, int x) { return d >= 1.0f ? 0 : std::lround(200.0f * (1.0f - d * d) + 40.0f * (x % 3)); });
}

// A brush like the bath's: fully opaque inside, then fading to nothing at its rim.
Image coreBrush(int size) {
    return roundBrush(size, [](float d, int) {
        return d < 0.55f ? 255 : d >= 1.0f ? 0 : std::lround(255.0f * (1.0f - d) / 0.45f);
    });
}

class StrokeEraseTest : public GlSceneTest {
protected:
    RenderTexturePtr paintedCanvas() {
        auto canvas = RenderTexture::create(kWidth, kHeight);
        canvas->beginWithClear({0.8f, 0.4f, 0.2f, 1.0f});
        canvas->end();
        return canvas;
    }

    struct Cover {
        int stamps = 0;       // stamps whose quad holds the pixel's centre
        bool onEdge = false;  // the centre lies on a stamp's edge, within the rasteriser's precision
    };

    // Which stamps cover the centre of canvas pixel (x, y) (origin bottom left).
    static Cover coverage(const Sprite& brush, const std::vector<Vec2>& stamps, int x, int y) {
        Vertex q[4];
        Cover cover;
        if (!brush.quadVertices(brush.nodeToParentTransform(), q)) return cover;
        const Vec2 at = brush.position();
        const float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e2x = q[2].x - q[0].x, e2y = q[2].y - q[0].y;
        const float det = e1x * e2y - e2x * e1y;
        const float len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
        constexpr float kPrecision = 1.0f / 32.0f;  // of a pixel
        for (const Vec2 p : stamps) {
            const float ox = x + 0.5f - (q[0].x - at.x + p.x), oy = y + 0.5f - (q[0].y - at.y + p.y);
            const float s = (ox * e2y - oy * e2x) / det, t = (oy * e1x - ox * e1y) / det;
            const float ms = kPrecision / len1, mt = kPrecision / len2;
            if (s > -ms && s < 1 + ms && t > -mt && t < 1 + mt) {
                ++cover.stamps;
                if (std::abs(s) < ms || std::abs(1 - s) < ms || std::abs(t) < mt || std::abs(1 - t) < mt)
                    cover.onEdge = true;
            }
        }
        return cover;
    }
};

TEST_F(StrokeEraseTest, OnePassMatchesStampingOneByOne) {
    ASSERT_TRUE(savePng(softBrush(24), (assets / "brush.png").string()));
    struct Case {
        const char* name;
        float rotation, scale;
        uint8_t opacity;
        bool flipX, subRect, insidePass;
        int stamps;
    };
    const Case cases[] = {
        {"plain brush, short stroke", 0, 1, 255, false, false, false, 9},
        {"turned, scaled brush, several batches", 30, 1.5f, 255, false, false, false, 150},
        {"half transparent, flipped", 0, 1, 128, true, false, true, 77},
        {"part of the picture, inside a pass", -60, 0.8f, 255, false, true, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto brush = Sprite::create("brush.png");
        ASSERT_NE(brush->texture(), nullptr);
        brush->setRotation(c.rotation);
        brush->setScale(c.scale);
        brush->setOpacity(c.opacity);
        brush->setFlipX(c.flipX);
        if (c.subRect) brush->setTextureRect({4, 2, 16, 18});
        brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});

        // A curving stroke that crosses itself, one unit between stamps.
        std::vector<Vec2> stamps;
        const Rect reach = paintedCanvas()->stampReach(*brush);
        Vec2 last{40, 60};
        for (int k = 1; static_cast<int>(stamps.size()) < c.stamps; ++k) {
            const Vec2 next{40.0f + 2.3f * k, 60.0f + 50.0f * std::sin(k * 0.09f)};
            appendStampPositions(last, next, reach, stamps);
            last = next;
        }
        stamps.resize(static_cast<size_t>(c.stamps));

        auto oneByOne = paintedCanvas();
        for (const Vec2 p : stamps) {
            brush->setPosition(p);
            oneByOne->begin();
            oneByOne->setColorMask({false, false, false, true});
            oneByOne->drawNode(*brush);
            oneByOne->end();
        }
        auto onePass = paintedCanvas();
        brush->setPosition(300, 10);  // where the brush itself is plays no part
        if (c.insidePass) {
            onePass->begin();
            onePass->setColorMask({false, false, false, true});
            onePass->eraseAlongStroke(*brush, stamps);
            onePass->end();
        } else {
            onePass->eraseAlongStroke(*brush, stamps);
        }

        const Image want = oneByOne->readImage(), got = onePass->readImage();
        ASSERT_EQ(want.pixels.size(), got.pixels.size());
        int worst = 0, erased = 0, overLimit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* a = want.at(x, kHeight - 1 - y);
                const uint8_t* b = got.at(x, kHeight - 1 - y);
                for (int i = 0; i < 3; ++i) ASSERT_EQ(a[i], b[i]) << "colour changed at " << x << ", " << y;
                const int diff = std::abs(a[3] - b[3]);
                if (a[3] < 128) ++erased;
                worst = std::max(worst, diff);
                if (diff == 0) continue;
                const Cover cover = coverage(*brush, stamps, x, y);
                if (diff > cover.stamps && !cover.onEdge) ++overLimit;
            }
        EXPECT_EQ(overLimit, 0) << "pixels differing by more than one step per stamp (worst " << worst << ")";
        EXPECT_GT(erased, c.stamps) << "the stroke erased next to nothing";
        if (overLimit > 0) {
            savePng(want, std::string("stroke_one_by_one_") + std::to_string(c.stamps) + ".png");
            savePng(got, std::string("stroke_one_pass_") + std::to_string(c.stamps) + ".png");
        }
    }
}

// Strokes of a brush with an opaque middle, the second over the first, strokes that run off
// the picture, then a rub of many short moves (more than a stencil buffer has values):
// the backend clears the cells whose alpha surely ends at 0 and shades each batch only over
// the cells it reaches; the pixels are those of every batch over its box, and every pixel a
// stroke changes lies within what it notes as changed in the picture.
TEST_F(StrokeEraseTest, ShadingOnlyWhereABatchReachesChangesNoPixel) {
    ASSERT_TRUE(savePng(coreBrush(48), (assets / "core.png").string()));
    ASSERT_TRUE(savePng(softBrush(24), (assets / "soft.png").string()));
    struct Case {
        const char* name;
        const char* picture;
        float rotation, scale;
        uint8_t opacity;
        bool flipX, subRect, insidePass;
    };
    const Case cases[] = {
        {"opaque middle", "core.png", 0, 1, 255, false, false, false},
        {"opaque middle, turned and shrunk", "core.png", 30, 0.7f, 255, false, false, false},
        {"opaque middle, stretched, flipped, inside a pass", "core.png", -15, 1.6f, 255, true, false, true},
        {"opaque middle, half transparent", "core.png", 0, 1, 128, false, false, false},
        {"soft all over", "soft.png", 0, 1.3f, 255, false, false, false},
        {"part of the picture", "core.png", 10, 1, 255, false, true, false},
    };
    constexpr int kCanvasW = 320, kCanvasH = 240;
    auto painted = [&] {
        auto canvas = RenderTexture::create(kCanvasW, kCanvasH);
        canvas->beginWithClear({0.8f, 0.4f, 0.2f, 1.0f});
        canvas->end();
        return canvas;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto brush = Sprite::create(c.picture);
        ASSERT_NE(brush->texture(), nullptr);
        brush->setRotation(c.rotation);
        brush->setScale(c.scale);
        brush->setOpacity(c.opacity);
        brush->setFlipX(c.flipX);
        if (c.subRect) brush->setTextureRect({6, 4, 36, 40});
        const Rect reach = painted()->stampReach(*brush);
        // Long strokes, one crossing another and one leaving the picture at a corner.
        const Vec2 strokes[][2] = {{{20, 30}, {300, 210}}, {{30, 220}, {290, 25}}, {{160, 120}, {340, -20}}};
        Image pictures[2];
        int cleared = 0;
        for (int planned = 0; planned < 2; ++planned) {
            engine::gles::setStrokeCoverEnabled(planned == 1);
            auto canvas = painted();
            for (const auto& stroke : strokes) {
                std::vector<Vec2> stamps;
                appendStampPositions(stroke[0], stroke[1], reach, stamps);
                const GpuTexture* texture = canvas->gpuTexture();
                ASSERT_NE(texture, nullptr);
                texture->forgetChanges();
                const Image before = canvas->readImage();
                const uint64_t drawsBefore = Director::instance().renderer().stats().drawCalls;
                if (c.insidePass) {
                    canvas->begin();
                    canvas->setColorMask({false, false, false, true});
                    canvas->eraseAlongStroke(*brush, stamps);
                    canvas->end();
                } else {
                    canvas->eraseAlongStroke(*brush, stamps);
                }
                // Planned (for a brush of a whole picture), a long stroke is a few draws (cleared
                // cells, marks, batches), not one a batch.
                const uint64_t draws = Director::instance().renderer().stats().drawCalls - drawsBefore;
                if (planned == 1 && !c.subRect) {
                    EXPECT_LE(draws, 4u) << stamps.size() << " stamps";
                }
                // Every pixel the stroke changed lies where the picture says it changed, so
                // that a frame drawn by its damage shows it.
                const Image after = canvas->readImage();
                long unnoted = 0;
                for (int y = 0; y < kCanvasH && !texture->changedAll(); ++y)
                    for (int x = 0; x < kCanvasW; ++x) {
                        if (std::memcmp(before.at(x, y), after.at(x, y), 4) == 0) continue;
                        const int ty = kCanvasH - 1 - y;  // the picture holds its bottom row first
                        bool noted = false;
                        for (const PixelRect& r : texture->changes())
                            noted = noted || (x >= r.x && x < r.x + r.width && ty >= r.y && ty < r.y + r.height);
                        unnoted += !noted;
                    }
                EXPECT_EQ(unnoted, 0) << "pixels changed where the picture noted no change";
            }
            // To and fro along a row, 8 units a move.
            Vec2 last{60, 100};
            for (int move = 1; move <= 300; ++move) {
                const Vec2 next{60.0f + static_cast<float>((move / 25) % 2 == 0 ? move % 25 : 25 - move % 25) * 8.0f,
                                100.0f + static_cast<float>(move / 25) * 3.0f};
                std::vector<Vec2> stamps;
                appendStampPositions(last, next, reach, stamps);
                canvas->eraseAlongStroke(*brush, stamps);
                last = next;
            }
            pictures[planned] = canvas->readImage();
        }
        engine::gles::setStrokeCoverEnabled(true);
        ASSERT_EQ(pictures[0].pixels.size(), pictures[1].pixels.size());
        long differing = 0;
        for (size_t i = 0; i < pictures[0].pixels.size(); ++i)
            differing += pictures[0].pixels[i] != pictures[1].pixels[i];
        for (size_t i = 3; i < pictures[0].pixels.size(); i += 4) cleared += pictures[0].pixels[i] == 0;
        EXPECT_EQ(differing, 0);
        if (c.opacity == 255 && std::string(c.picture) == "core.png") {
            EXPECT_GT(cleared, 2000) << "nothing was rubbed through";
        }
        if (differing > 0) {
            savePng(pictures[0], std::string("stroke_whole_boxes_") + c.name + ".png");
            savePng(pictures[1], std::string("stroke_planned_") + c.name + ".png");
        }
    }
}

// The brush's own place, an empty stroke and an invisible brush erase nothing.
TEST_F(StrokeEraseTest, NothingIsErasedWithoutStamps) {
    ASSERT_TRUE(savePng(softBrush(24), (assets / "brush.png").string()));
    auto brush = Sprite::create("brush.png");
    brush->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    auto canvas = paintedCanvas();
    canvas->eraseAlongStroke(*brush, {});
    brush->setVisible(false);
    const std::vector<Vec2> stamps{{kWidth / 2.0f, kHeight / 2.0f}};
    canvas->eraseAlongStroke(*brush, stamps);
    const Image image = canvas->readImage();
    for (size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255);
}

}  // namespace
