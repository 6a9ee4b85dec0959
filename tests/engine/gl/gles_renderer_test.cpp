// The OpenGL ES 2 backend: batching, orientation, blend factors, colour masks, render
// targets and recovery after a lost context, checked on real pixels.
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gl_fixture.h"

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Vertex;
using gltest::GlTest;
using gltest::pixelNear;
using gltest::rectQuad;
using gltest::Rgba;
using gltest::solidImage;

class GlesRendererTest : public GlTest {
protected:
    void draw(const engine::GpuTexture* texture, const std::array<Vertex, 4>& quad, BlendFunc blend = {}) {
        renderer->drawQuads(texture, std::span<const Vertex>(quad), blend);
    }
};

TEST_F(GlesRendererTest, WindowHasTheRequestedSizeAndSwitchesToFullScreen) {
    EXPECT_EQ(window->pixelWidth(), kWidth);
    EXPECT_EQ(window->pixelHeight(), kHeight);
    EXPECT_FALSE(window->isFullscreen());
    ASSERT_TRUE(window->setFullscreen(true));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_NE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    ASSERT_TRUE(window->setFullscreen(false));
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_EQ(window->pixelWidth(), kWidth);
}

// A run of quads sharing texture, blend and target is one draw call; each change starts a new one.
TEST_F(GlesRendererTest, QuadsBatchIntoOneDrawCallPerRunOfEqualState) {
    auto red = renderer->createTexture(solidImage(4, 4, {255, 0, 0, 255}));
    auto green = renderer->createTexture(solidImage(4, 4, {0, 255, 0, 255}));
    const BlendFunc additive{BlendFactor::SrcAlpha, BlendFactor::One};
    struct Step {
        const engine::GpuTexture* texture;
        BlendFunc blend;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        uint64_t drawCalls;
    };
    const std::vector<Case> cases = {
        {"one texture", {{red.get(), {}}, {red.get(), {}}, {red.get(), {}}}, 1},
        {"alternating textures", {{red.get(), {}}, {green.get(), {}}, {red.get(), {}}}, 3},
        {"texture runs", {{red.get(), {}}, {red.get(), {}}, {green.get(), {}}, {green.get(), {}}}, 2},
        {"blend change", {{red.get(), {}}, {red.get(), additive}, {red.get(), additive}}, 2},
        {"plain colour", {{nullptr, {}}, {nullptr, {}}, {red.get(), {}}}, 2},
    };
    for (const Case& c : cases) {
        beginFrame();
        float x = 0;
        for (const Step& s : c.steps) {
            draw(s.texture, rectQuad(x, 0, 8, 8), s.blend);
            x += 10;
        }
        renderer->endFrame();
        EXPECT_EQ(renderer->stats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(renderer->stats().quads, c.steps.size()) << c.name;
    }

    // Many quads in one call are still one draw; the pixels land where the quads were put.
    std::vector<Vertex> many;
    for (int i = 0; i < 16; ++i) {
        auto q = rectQuad(static_cast<float>(i * 8), 40, 4, 4);
        many.insert(many.end(), q.begin(), q.end());
    }
    beginFrame();
    renderer->drawQuads(red.get(), many, {});
    const engine::Image image = readWindow();
    EXPECT_EQ(renderer->stats().drawCalls, 1u);
    EXPECT_EQ(renderer->stats().quads, 16u);
    const int row = kHeight - 1 - 42;  // design y 42 counted from the top
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(pixelNear(image, i * 8 + 2, row, {255, 0, 0, 255}, "batch_many"));
        EXPECT_TRUE(pixelNear(image, i * 8 + 6, row, {0, 0, 0, 255}, "batch_many"));
    }
}

// v = 0 is the picture's top row, and the design y axis points up; read-backs are upright.
TEST_F(GlesRendererTest, PicturesAndReadBacksAreUpright) {
    engine::Image picture = engine::Image::blank(2, 2);
    const Rgba tl{255, 0, 0, 255}, tr{0, 255, 0, 255}, bl{0, 0, 255, 255}, br{255, 255, 0, 255};
    const Rgba corners[4] = {tl, tr, bl, br};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) picture.at(i % 2, i / 2)[k] = static_cast<uint8_t>(corners[i][k]);
    auto texture = renderer->createTexture(picture);
    ASSERT_EQ(texture->width(), 2);
    EXPECT_FALSE(texture->flippedY());

    beginFrame();
    draw(texture.get(), rectQuad(0, 0, kWidth, kHeight));
    const engine::Image onWindow = readWindow();
    EXPECT_TRUE(pixelNear(onWindow, 5, 5, tl, "upright_window"));
    EXPECT_TRUE(pixelNear(onWindow, kWidth - 5, 5, tr, "upright_window"));
    EXPECT_TRUE(pixelNear(onWindow, 5, kHeight - 5, bl, "upright_window"));
    EXPECT_TRUE(pixelNear(onWindow, kWidth - 5, kHeight - 5, br, "upright_window"));

    // The same through a render target: readTarget is upright, and its texture reports that
    // it is stored bottom row first, so drawing it flipped shows it the right way up again.
    auto target = renderer->createRenderTarget(40, 30);
    renderer->beginTarget(*target, std::nullopt);
    draw(texture.get(), rectQuad(0, 0, 40, 30));
    renderer->endTarget();
    const engine::Image read = renderer->readTarget(*target);
    ASSERT_EQ(read.width, 40);
    ASSERT_EQ(read.height, 30);
    EXPECT_TRUE(pixelNear(read, 2, 2, tl, "upright_target"));
    EXPECT_TRUE(pixelNear(read, 37, 27, br, "upright_target"));
    EXPECT_TRUE(target->texture().flippedY());

    beginFrame();
    draw(&target->texture(), rectQuad(0, 0, kWidth, kHeight, {255, 255, 255, 255}, target->texture().flippedY()));
    const engine::Image shown = readWindow();
    EXPECT_TRUE(pixelNear(shown, 5, 5, tl, "upright_target_shown"));
    EXPECT_TRUE(pixelNear(shown, kWidth - 5, kHeight - 5, br, "upright_target_shown"));
}

// A picture laid texel for texel on the pixels (which the backend samples more cheaply)
// shows each texel exactly, the right way round, whether drawn into the window or a target,
// tinted or not; and a picture not so laid is still filtered, even right after such a draw
// of it, as is the brush of an erase.
TEST_F(GlesRendererTest, PicturesLaidTexelForTexelShowTheirTexelsAndOthersStayFiltered) {
    constexpr int kSide = 8;
    engine::Image picture = engine::Image::blank(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = static_cast<uint8_t>(30 * x);
            p[1] = static_cast<uint8_t>(30 * y);
            p[2] = static_cast<uint8_t>(200 - 11 * (x + y));
            p[3] = 255;
        }
    auto texture = renderer->createTexture(picture);
    auto target = renderer->createRenderTarget(kWidth, kHeight);
    const auto texel = [&](int x, int y) {
        const uint8_t* p = picture.at(x, y);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    constexpr int kX = 10, kY = 20;  // where the picture's bottom-left corner goes
    struct Case {
        const char* name;
        bool intoTarget;
        Rgba tint;
        std::array<Vertex, 4> quad;
    };
    const Case cases[] = {
        {"window", false, {255, 255, 255, 255}, rectQuad(kX, kY, kSide, kSide)},
        {"target", true, {255, 255, 255, 255}, rectQuad(kX, kY, kSide, kSide)},
        {"tinted", false, {128, 255, 64, 255}, rectQuad(kX, kY, kSide, kSide, {128, 255, 64, 255})},
        {"upside down", false, {255, 255, 255, 255}, rectQuad(kX, kY, kSide, kSide, {255, 255, 255, 255}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image shown;
        if (c.intoTarget) {
            renderer->beginTarget(*target, engine::Color4F{0, 0, 0, 1});
            draw(texture.get(), c.quad);
            renderer->endTarget();
            shown = renderer->readTarget(*target);
        } else {
            beginFrame();
            draw(texture.get(), c.quad);
            shown = readWindow();
        }
        const bool upsideDown = c.quad[0].v == 0.0f;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                Rgba want = texel(x, upsideDown ? kSide - 1 - y : y);
                for (int k = 0; k < 3; ++k) want[k] = (want[k] * c.tint[k] + 127) / 255;
                // Row y of the picture lies at pixel row kY + kSide - 1 - y from the bottom.
                ASSERT_TRUE(pixelNear(shown, kX + x, kHeight - (kY + kSide - y), want, "texel_for_texel", 1))
                    << "texel " << x << ", " << y;
            }
    }

    // Half a pixel to the right, just after a draw texel for texel: each pixel is the mean of
    // two texels side by side, not one of them.
    beginFrame();
    draw(texture.get(), rectQuad(kX, kY, kSide, kSide));
    draw(texture.get(), rectQuad(kX + 0.5f, kY, kSide, kSide));
    const engine::Image moved = readWindow();
    for (int x = 1; x < kSide; ++x) {
        const Rgba a = texel(x - 1, 3), b = texel(x, 3);
        ASSERT_TRUE(pixelNear(moved, kX + x, kHeight - (kY + kSide - 3),
                              {(a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2, 255}, "half_a_pixel_over", 2))
            << "column " << x;
    }

    // An erase with a brush just drawn texel for texel erases as the brush never drawn so.
    engine::Image brushPicture = solidImage(kSide, kSide, {255, 255, 255, 255});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) brushPicture.at(x, y)[3] = static_cast<uint8_t>(30 * x + 5 * y);
    auto brush = renderer->createTexture(brushPicture);
    const std::array<Vertex, 4> stamp = rectQuad(-5.3f, -5.3f, 10.6f, 10.6f);
    const engine::Vec2 at[2] = {{30.25f, 30.5f}, {33.7f, 31.2f}};
    auto erased = [&](bool drawnFirst) {
        if (drawnFirst) {
            beginFrame();
            draw(brush.get(), rectQuad(kX, kY, kSide, kSide));
            renderer->endFrame();
        }
        renderer->beginTarget(*target, engine::Color4F{0.2f, 0.4f, 0.6f, 1});
        renderer->eraseAlpha(*brush, stamp, at);
        renderer->endTarget();
        return renderer->readTarget(*target);
    };
    const engine::Image plain = erased(false);
    EXPECT_EQ(testsupport::firstDifference(plain, erased(true)), "");
}

// A frame drawn by its damage repeats the same pictures in each damaged rectangle; the
// renderer may draw those of rectangles apart in another order, but never two whose
// rectangles overlap, nor across a draw without a rectangle. The picture is the one the draws
// give one at a time, in the order they were made. So it is where some draws show a picture
// erased between frames, which go as late as they may.
TEST_F(GlesRendererTest, ScissoredDrawsGiveThePictureOfTheirRecordedOrder) {
    auto red = renderer->createTexture(solidImage(4, 4, {255, 0, 0, 160}));
    auto blue = renderer->createTexture(solidImage(4, 4, {0, 0, 255, 255}));
    auto brush = renderer->createTexture(solidImage(4, 4, {255, 255, 255, 200}));
    auto canvas = renderer->createRenderTarget(kWidth, kHeight);
    const std::array<Vertex, 4> stamp = rectQuad(-12, -12, 24, 24, {255, 255, 255, 255});
    const engine::Vec2 stamps[] = {{30, 30}, {45, 35}, {60, 40}, {90, 70}};
    const BlendFunc additive{BlendFactor::SrcAlpha, BlendFactor::One};
    const std::vector<Vertex> triangle = {
        {0, 0, 0, 0, 0, 255, 0, 255}, {kWidth, 0, 0, 0, 0, 255, 0, 255}, {0, kHeight, 0, 0, 0, 255, 0, 255}};
    const std::vector<uint16_t> corners = {0, 1, 2};
    // A and B lie apart; C overlaps both; D overlaps none; A and D come back later.
    const engine::PixelRect a{4, 4, 30, 30}, b{40, 4, 30, 30}, c{20, 20, 30, 30}, d{80, 50, 40, 40};
    const std::vector<std::optional<engine::PixelRect>> rects = {a, b, c, d, std::nullopt, a, d, b};
    const auto play = [&](bool oneAtATime) {
        renderer->beginTarget(*canvas, engine::Color4F{0.2f, 0.8f, 0.4f, 1});
        renderer->setColorMask({false, false, false, true});
        renderer->eraseAlpha(*brush, stamp, stamps);
        renderer->setColorMask({});
        renderer->endTarget();
        beginFrame();
        const auto step = [&](const std::function<void()>& drawIt) {
            drawIt();
            if (oneAtATime) readWindow();  // runs what is recorded so far
        };
        int i = 0;
        for (const auto& rect : rects) {
            renderer->setScissor(rect);
            if (!rect) {
                step([&] { draw(blue.get(), rectQuad(10, 10, 60, 8, {255, 255, 255, 200})); });
                continue;
            }
            const auto tint = static_cast<uint8_t>(60 + 25 * i++);
            step([&] { draw(red.get(), rectQuad(0, 0, kWidth, kHeight)); });
            step([&] { draw(nullptr, rectQuad(0, 0, kWidth, kHeight, {tint, 90, 40, 120}), additive); });
            step([&] { renderer->drawMesh(nullptr, triangle, corners, {}); });
            if (i % 2 == 0)
                step([&] { draw(&canvas->texture(), rectQuad(0, 0, kWidth, kHeight, {255, 255, 255, 255}, true)); });
            step([&] { draw(blue.get(), rectQuad(0, 0, kWidth, kHeight, {255, 255, 255, 128})); });
            step([&] { draw(red.get(), rectQuad(0, 0, kWidth, kHeight, {255, 255, 255, tint})); });
        }
        renderer->setScissor(std::nullopt);
        const engine::Image shown = readWindow();
        renderer->endFrame();
        return shown;
    };
    const engine::Image inOrder = play(true);
    const engine::Image atOnce = play(false);
    ASSERT_EQ(atOnce.pixels.size(), inOrder.pixels.size());
    EXPECT_TRUE(atOnce.pixels == inOrder.pixels) << testsupport::firstDifference(atOnce, inOrder);
}

// Each pair of factors reaches GL as it is; the default keeps a target's alpha as coverage.
TEST_F(GlesRendererTest, BlendFactorsGiveTheirOpenGlResults) {
    auto white = renderer->createTexture(solidImage(2, 2, {255, 255, 255, 255}));
    struct Case {
        const char* name;
        Rgba destination;  // what the target is cleared to
        Rgba source;       // colour of the quad (tinting a white picture)
        BlendFunc blend;
        Rgba expected;
    };
    const std::vector<Case> cases = {
        {"over on opaque", {0, 0, 255, 255}, {255, 0, 0, 128}, {}, {128, 0, 127, 255}},
        {"over on transparent keeps alpha", {0, 0, 0, 0}, {255, 0, 0, 128}, {}, {128, 0, 0, 128}},
        {"over on half alpha", {0, 0, 0, 128}, {0, 255, 0, 128}, {}, {0, 128, 0, 192}},
        // An opaque picture at full opacity is drawn without reading the target back: the
        // result must be what blending would give.
        {"opaque over on transparent", {0, 0, 0, 0}, {255, 0, 0, 255}, {}, {255, 0, 0, 255}},
        {"opaque over on half alpha", {0, 0, 255, 128}, {0, 255, 0, 255}, {}, {0, 255, 0, 255}},
        {"replace", {0, 0, 255, 255}, {255, 0, 0, 64}, {BlendFactor::One, BlendFactor::Zero}, {255, 0, 0, 64}},
        {"additive", {0, 0, 200, 255}, {200, 0, 0, 255}, {BlendFactor::SrcAlpha, BlendFactor::One}, {200, 0, 200, 255}},
        {"multiply",
         {100, 200, 255, 255},
         {128, 128, 0, 255},
         {BlendFactor::DstColor, BlendFactor::Zero},
         {50, 100, 0, 255}},
        {"erase",
         {255, 128, 0, 255},
         {255, 255, 255, 64},
         {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
         {191, 96, 0, 191}},
    };
    auto target = renderer->createRenderTarget(16, 16);
    for (const Case& c : cases) {
        const engine::Color4F clear{c.destination[0] / 255.0f, c.destination[1] / 255.0f, c.destination[2] / 255.0f,
                                    c.destination[3] / 255.0f};
        renderer->beginTarget(*target, clear);
        draw(white.get(), rectQuad(0, 0, 16, 16, c.source), c.blend);
        renderer->endTarget();
        const engine::Image read = renderer->readTarget(*target);
        EXPECT_TRUE(pixelNear(read, 8, 8, c.expected, std::string("blend_") + c.name)) << c.name;
    }
}

// The brush: alpha-only writes with (Zero, OneMinusSrcAlpha) multiply the target's alpha by
// one minus the brush's alpha and leave its colour alone; the hole then shows what is below.
TEST_F(GlesRendererTest, AlphaOnlyEraseCutsAHoleInATarget) {
    auto canvas = renderer->createRenderTarget(64, 64);
    auto green = renderer->createTexture(solidImage(4, 4, {0, 255, 0, 255}));
    // The brush's left half is fully opaque, its right half a quarter.
    engine::Image brushPicture = solidImage(8, 8, {255, 255, 255, 255});
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) brushPicture.at(x, y)[3] = 64;
    auto brush = renderer->createTexture(brushPicture);

    renderer->beginTarget(*canvas, engine::Color4F{1, 0, 0, 1});
    renderer->setColorMask({false, false, false, true});
    draw(brush.get(), rectQuad(16, 16, 32, 32), {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    renderer->setColorMask({});
    renderer->endTarget();

    const engine::Image read = renderer->readTarget(*canvas);
    EXPECT_TRUE(pixelNear(read, 4, 4, {255, 0, 0, 255}, "erase_canvas"));
    EXPECT_TRUE(pixelNear(read, 20, 32, {255, 0, 0, 0}, "erase_canvas"));
    EXPECT_TRUE(pixelNear(read, 44, 32, {255, 0, 0, 191}, "erase_canvas"));

    // Shown over green with ordinary blending, the opaque part of the brush left a clean hole.
    beginFrame();
    draw(green.get(), rectQuad(0, 0, kWidth, kHeight));
    draw(&canvas->texture(), rectQuad(0, 0, 64, 64, {255, 255, 255, 255}, true));
    const engine::Image shown = readWindow();
    EXPECT_TRUE(pixelNear(shown, 4, kHeight - 4, {255, 0, 0, 255}, "erase_shown"));
    EXPECT_TRUE(pixelNear(shown, 20, kHeight - 32, {0, 255, 0, 255}, "erase_shown"));
    EXPECT_TRUE(pixelNear(shown, 44, kHeight - 32, {191, 64, 0, 255}, "erase_shown", 4));
}

// Clearing ignores the mask; the mask holds across draws until changed; new targets are transparent.
TEST_F(GlesRendererTest, ClearsAreWholeAndNewTargetsTransparent) {
    auto target = renderer->createRenderTarget(8, 8);
    EXPECT_TRUE(pixelNear(renderer->readTarget(*target), 4, 4, {0, 0, 0, 0}, "new_target"));

    auto white = renderer->createTexture(solidImage(2, 2, {255, 255, 255, 255}));
    renderer->setColorMask({true, false, false, false});
    renderer->beginTarget(*target, engine::Color4F{0, 0, 1, 1});
    draw(white.get(), rectQuad(0, 0, 8, 8), {BlendFactor::One, BlendFactor::Zero});
    renderer->endTarget();
    renderer->setColorMask({});
    EXPECT_TRUE(pixelNear(renderer->readTarget(*target), 4, 4, {255, 0, 255, 255}, "masked_clear"));
}

// A target knows while every pixel of it is opaque, so that drawing it over at full opacity
// can replace what lies below instead of blending: an opaque clear of all of it makes it so,
// drawing "over" or leaving alpha unwritten keeps it so, and whatever can lower an alpha
// ends it. Drawn either way, the picture is the same.
TEST_F(GlesRendererTest, ATargetKnowsWhileItIsOpaqueAndShowsTheSameEitherWay) {
    auto half = renderer->createTexture(solidImage(2, 2, {0, 255, 0, 128}));
    auto brush = renderer->createTexture(solidImage(2, 2, {255, 255, 255, 255}));
    const BlendFunc multiply{BlendFactor::DstColor, BlendFactor::Zero};  // the alpha too
    using Target = engine::GpuRenderTarget;
    const auto clearOpaque = [this](Target& t) {
        renderer->beginTarget(t, engine::Color4F{0.2f, 0.4f, 0.6f, 1});
        renderer->endTarget();
    };
    const auto inTarget = [this](Target& t, const std::function<void()>& step) {
        renderer->beginTarget(t, std::nullopt);
        step();
        renderer->endTarget();
    };
    struct Case {
        const char* name;
        std::function<void(Target&)> make;
        bool opaque;
    };
    const std::vector<Case> cases = {
        {"new", [](Target&) {}, false},
        {"cleared opaque", clearOpaque, true},
        {"then drawn over",
         [&](Target& t) {
             clearOpaque(t);
             inTarget(t, [&] { draw(half.get(), rectQuad(1, 1, 4, 4)); });
         },
         true},
        {"then multiplied",
         [&](Target& t) {
             clearOpaque(t);
             inTarget(t, [&] { draw(half.get(), rectQuad(1, 1, 4, 4), multiply); });
         },
         false},
        {"then so with alpha unwritten",
         [&](Target& t) {
             clearOpaque(t);
             inTarget(t, [&] {
                 renderer->setColorMask({true, true, true, false});
                 draw(half.get(), rectQuad(1, 1, 4, 4), multiply);
                 renderer->setColorMask({});
             });
         },
         true},
        {"then erased",
         [&](Target& t) {
             clearOpaque(t);
             const std::array<Vertex, 4> stamp = rectQuad(-1, -1, 2, 2, {255, 255, 255, 128});
             const engine::Vec2 at[1] = {{3, 3}};
             inTarget(t, [&] { renderer->eraseAlpha(*brush, stamp, at); });
         },
         false},
        {"then cleared transparent in part",
         [&](Target& t) {
             clearOpaque(t);
             inTarget(t, [&] {
                 renderer->setScissor(engine::PixelRect{0, 0, 2, 2});
                 renderer->clear({0, 0, 0, 0});
             });
         },
         false},
        {"then cleared opaque in part",
         [&](Target& t) {
             clearOpaque(t);
             inTarget(t, [&] {
                 renderer->setScissor(engine::PixelRect{0, 0, 2, 2});
                 renderer->clear({1, 0, 0, 1});
             });
         },
         true},
        {"new, cleared opaque in part",
         [&](Target& t) {
             inTarget(t, [&] {
                 renderer->setScissor(engine::PixelRect{0, 0, 2, 2});
                 renderer->clear({1, 0, 0, 1});
             });
         },
         false},
    };
    auto red = renderer->createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = renderer->createRenderTarget(8, 8);
        c.make(*target);
        EXPECT_EQ(target->texture().opaque(), c.opaque);
        // Shown over red at full opacity: what it holds, blended or not.
        const engine::Image held = renderer->readTarget(*target);
        beginFrame();
        draw(red.get(), rectQuad(0, 0, kWidth, kHeight));
        draw(&target->texture(), rectQuad(0, 0, 8, 8, {255, 255, 255, 255}, true));
        const engine::Image shown = readWindow();
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{3, 3}, std::pair{6, 6}}) {
            const uint8_t* p = held.at(x, y);
            const int a = p[3];
            const Rgba expected{(p[0] * a + 255 * (255 - a) + 127) / 255, (p[1] * a + 127) / 255,
                                (p[2] * a + 127) / 255, 255};
            EXPECT_TRUE(pixelNear(shown, x, kHeight - 8 + y, expected, "opacity_shown", c.opaque ? 0 : 1));
        }
    }
}

// A new target is transparent black however it is first used: read back, drawn into without
// a clear, or drawn over the window. So is one made from the memory of targets let go of that
// held an opaque picture, however many were let go (more than are kept for reuse, too).
TEST_F(GlesRendererTest, ANewTargetIsTransparentHoweverItIsFirstUsed) {
    auto green = renderer->createTexture(solidImage(2, 2, {0, 255, 0, 255}));
    auto red = renderer->createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    struct Check {
        int x, y;
        Rgba expected;
    };
    struct FirstUse {
        const char* name;
        // Uses the new target and returns the picture that shows the result.
        std::function<engine::Image(engine::GpuRenderTarget&)> use;
        std::vector<Check> checks;
    };
    const std::vector<FirstUse> uses = {
        {"read back",
         [this](engine::GpuRenderTarget& target) { return renderer->readTarget(target); },
         {{1, 1, {0, 0, 0, 0}}, {6, 6, {0, 0, 0, 0}}}},
        {"drawn into without a clear",
         [&](engine::GpuRenderTarget& target) {
             renderer->beginTarget(target, std::nullopt);
             draw(red.get(), rectQuad(0, 0, 4, 8));  // the left half
             renderer->endTarget();
             return renderer->readTarget(target);
         },
         {{1, 4, {255, 0, 0, 255}}, {6, 4, {0, 0, 0, 0}}}},
        {"drawn over the window",
         [&](engine::GpuRenderTarget& target) {
             beginFrame();
             draw(red.get(), rectQuad(0, 0, kWidth, kHeight));
             draw(&target.texture(), rectQuad(0, 0, 8, 8, {255, 255, 255, 255}, true));
             renderer->endFrame();
             return readWindow();
         },
         {{4, kHeight - 4, {255, 0, 0, 255}}}},
    };
    for (const FirstUse& use : uses) {
        for (int letGo = 0; letGo <= 4; ++letGo) {
            SCOPED_TRACE(std::string(use.name) + ", after " + std::to_string(letGo) + " let go");
            std::vector<std::unique_ptr<engine::GpuRenderTarget>> old;
            for (int i = 0; i < letGo; ++i) {
                old.push_back(renderer->createRenderTarget(8, 8));
                renderer->beginTarget(*old.back(), engine::Color4F{0, 0, 1, 1});
                draw(green.get(), rectQuad(0, 0, 8, 8));
                renderer->endTarget();
                ASSERT_TRUE(pixelNear(renderer->readTarget(*old.back()), 4, 4, {0, 255, 0, 255}, "old_target"));
            }
            old.clear();
            auto target = renderer->createRenderTarget(8, 8);
            const engine::Image shown = use.use(*target);
            for (const Check& c : use.checks) EXPECT_TRUE(pixelNear(shown, c.x, c.y, c.expected, "new_target"));
        }
    }
}

// Targets nest: the inner one's end gives the outer one back with its own projection.
TEST_F(GlesRendererTest, NestedTargetsRestoreTheOuterTarget) {
    auto outer = renderer->createRenderTarget(32, 32);
    auto inner = renderer->createRenderTarget(8, 8);
    auto red = renderer->createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    auto blue = renderer->createTexture(solidImage(2, 2, {0, 0, 255, 255}));

    beginFrame();
    renderer->beginTarget(*outer, engine::Color4F{0, 0, 0, 0});
    draw(red.get(), rectQuad(0, 0, 16, 32));  // left half of the outer target
    renderer->beginTarget(*inner, engine::Color4F{0, 0, 0, 0});
    draw(blue.get(), rectQuad(0, 0, 8, 8));
    renderer->endTarget();
    draw(blue.get(), rectQuad(16, 16, 16, 16));  // top right quarter, in the outer's pixels
    renderer->endTarget();
    draw(red.get(), rectQuad(kWidth - 10, 0, 10, 10));  // the window again, in its own units
    renderer->endFrame();

    const engine::Image o = renderer->readTarget(*outer);
    EXPECT_TRUE(pixelNear(o, 4, 16, {255, 0, 0, 255}, "nested_outer"));
    EXPECT_TRUE(pixelNear(o, 24, 4, {0, 0, 255, 255}, "nested_outer"));
    EXPECT_TRUE(pixelNear(o, 24, 28, {0, 0, 0, 0}, "nested_outer"));
    EXPECT_TRUE(pixelNear(renderer->readTarget(*inner), 4, 4, {0, 0, 255, 255}, "nested_inner"));
    const engine::Image w = readWindow();
    EXPECT_TRUE(pixelNear(w, kWidth - 5, kHeight - 5, {255, 0, 0, 255}, "nested_window"));
    EXPECT_TRUE(pixelNear(w, 5, kHeight - 5, {0, 0, 0, 255}, "nested_window"));
}

// Meshes draw indexed triangles with their vertex colours; bad indices drop only their triangle.
TEST_F(GlesRendererTest, MeshesDrawTheirTriangles) {
    const std::vector<Vertex> vertices = {{0, 0, 0, 0, 255, 255, 0, 255},
                                          {64, 0, 0, 0, 255, 255, 0, 255},
                                          {0, 64, 0, 0, 255, 255, 0, 255},
                                          {64, 64, 0, 0, 255, 255, 0, 255}};
    const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 9};  // the second triangle points past the mesh
    beginFrame();
    renderer->drawMesh(nullptr, vertices, indices, {});
    const engine::Image w = readWindow();
    EXPECT_TRUE(pixelNear(w, 10, kHeight - 10, {255, 255, 0, 255}, "mesh"));
    EXPECT_TRUE(pixelNear(w, 60, kHeight - 60, {0, 0, 0, 255}, "mesh"));
    EXPECT_EQ(renderer->stats().drawCalls, 1u);
}

// Draws whose corners are white (opaque or faded) are shaded without their colour, and come
// out exactly as the same draws tinted: each is drawn once alone and once beside a quad of
// another colour, which makes the whole call tinted; the pixels under it must not differ by a
// single bit. The picture is scaled and turned (filtered texels), translucent in places and
// blended over a picture behind it, as the salon's hair is.
TEST_F(GlesRendererTest, UntintedDrawsGiveExactlyTheTintedPixels) {
    engine::Image picture = engine::Image::blank(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(200 - x * 23);
            p[2] = static_cast<uint8_t>(y * 61);
            p[3] = static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : x * 41 + y * 7);
        }
    auto texture = renderer->createTexture(picture);
    auto back = renderer->createTexture(solidImage(2, 2, {30, 90, 160, 255}));
    const auto turned = [](uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3) {
        return std::vector<Vertex>{{13.3f, 7.1f, 0.05f, 0.93f, 255, 255, 255, a0},
                                   {61.7f, 19.4f, 0.97f, 0.93f, 255, 255, 255, a1},
                                   {4.2f, 58.9f, 0.05f, 0.02f, 255, 255, 255, a2},
                                   {52.6f, 71.2f, 0.97f, 0.02f, 255, 255, 255, a3}};
    };
    struct Case {
        const char* name;
        std::vector<Vertex> corners;
        BlendFunc blend;
    };
    const BlendFunc additive{BlendFactor::SrcAlpha, BlendFactor::One};
    const std::vector<Case> cases = {
        {"opaque white", turned(255, 255, 255, 255), {}},
        {"faded evenly", turned(117, 117, 117, 117), {}},
        {"faded unevenly", turned(255, 3, 180, 64), {}},
        {"faded, added", turned(200, 90, 255, 10), additive},
    };
    const auto frame = [&](const std::vector<Vertex>& corners, BlendFunc blend, bool asMesh) {
        beginFrame();
        draw(back.get(), rectQuad(0, 0, kWidth, kHeight));
        if (asMesh) {
            const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
            renderer->drawMesh(texture.get(), corners, indices, blend);
        } else {
            renderer->drawQuads(texture.get(), corners, blend);
        }
        return readWindow();
    };
    for (const Case& c : cases)
        for (const bool asMesh : {false, true}) {
            std::vector<Vertex> tinted = c.corners;
            for (const Vertex& v : rectQuad(100, 70, 8, 8, {254, 255, 255, 255})) tinted.push_back(v);
            const engine::Image alone = frame(c.corners, c.blend, asMesh);
            const engine::Image beside = frame(tinted, c.blend, asMesh);
            ASSERT_EQ(alone.pixels.size(), beside.pixels.size());
            long differ = 0, drawn = 0;
            const Rgba behind = gltest::pixel(alone, 120, 2);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < 90; ++x) {
                    differ += std::memcmp(alone.at(x, y), beside.at(x, y), 4) != 0 ? 1 : 0;
                    drawn += gltest::pixel(alone, x, y) != behind ? 1 : 0;
                }
            EXPECT_EQ(differ, 0) << c.name << (asMesh ? ", as a mesh" : ", as quads");
            EXPECT_GT(drawn, 1000) << c.name << ": the picture was hardly drawn";
        }
}

// An empty picture gives a 0 x 0 texture that draws nothing and breaks no batch.
TEST_F(GlesRendererTest, EmptyTextureDrawsNothing) {
    auto empty = renderer->createTexture(engine::Image{});
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), 0);
    beginFrame();
    draw(empty.get(), rectQuad(0, 0, kWidth, kHeight));
    EXPECT_TRUE(pixelNear(readWindow(), 10, 10, {0, 0, 0, 255}, "empty_texture"));
}

// After a lost context the renderer works again; old objects draw nothing and never delete
// the new context's objects that happen to reuse their names.
TEST_F(GlesRendererTest, DrawingWorksAgainAfterTheContextIsRecreated) {
    auto oldTexture = renderer->createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    auto oldTarget = renderer->createRenderTarget(8, 8);
    beginFrame();
    draw(oldTexture.get(), rectQuad(0, 0, kWidth, kHeight));
    ASSERT_TRUE(pixelNear(readWindow(), 10, 10, {255, 0, 0, 255}, "before_loss"));

    ASSERT_TRUE(window->recreateContext());
    renderer->contextRecreated();
    auto texture = renderer->createTexture(solidImage(2, 2, {0, 255, 0, 255}));
    auto target = renderer->createRenderTarget(8, 8);
    oldTexture.reset();  // must not delete the new green texture
    oldTarget.reset();

    renderer->beginTarget(*target, engine::Color4F{0, 0, 0, 0});
    draw(texture.get(), rectQuad(0, 0, 8, 8));
    renderer->endTarget();
    beginFrame();
    draw(&target->texture(), rectQuad(0, 0, kWidth, kHeight, {255, 255, 255, 255}, true));
    const engine::Image w = readWindow();
    EXPECT_TRUE(pixelNear(w, 10, 10, {0, 255, 0, 255}, "after_loss"));
    EXPECT_EQ(renderer->stats().drawCalls, 1u);
}

TEST_F(GlesRendererTest, StaleObjectsAreHarmlessAfterTheContextIsRecreated) {
    auto oldTexture = renderer->createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    auto oldTarget = renderer->createRenderTarget(8, 8);
    ASSERT_TRUE(window->recreateContext());
    renderer->contextRecreated();

    beginFrame();
    draw(oldTexture.get(), rectQuad(0, 0, kWidth, kHeight));
    renderer->beginTarget(*oldTarget, engine::Color4F{1, 1, 1, 1});
    draw(nullptr, rectQuad(0, 0, 8, 8));
    renderer->endTarget();
    EXPECT_TRUE(pixelNear(readWindow(), 10, 10, {0, 0, 0, 255}, "stale_objects"));
    EXPECT_EQ(renderer->readTarget(*oldTarget).width, 8);
    EXPECT_EQ(renderer->stats().drawCalls, 0u);
}

}  // namespace
