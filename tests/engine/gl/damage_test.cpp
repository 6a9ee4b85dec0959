// Drawing only what changed: after any change that can alter the picture, a frame drawn by
// its damage is the same, pixel for pixel, as the same frame drawn whole; a frame without
// change draws nothing; and what changed in two far corners is redrawn as two small
// rectangles, not the box around both. Each change is tried with each way a window can keep
// its picture.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../../support/pictures.h"
#include "engine/frame_keeping.h"
#include "engine/particles.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "gl_fixture.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;
using testsupport::firstDifference;
using testsupport::gradient;

struct Keeping {
    const char* name;
    std::function<std::unique_ptr<FrameKeeping>()> make;
};

class DamageTest : public GlSceneTest {
protected:
    void build() {
        makePicture("bg.png", kWidth, kHeight, {20, 40, 120, 255});
        ASSERT_TRUE(savePng(gradient(40, 30), (assets / "grad.png").string()));
        ASSERT_TRUE(savePng(gradient(12, 12), (assets / "dot.png").string()));
        makePicture("solid.png", 24, 24, {250, 200, 10, 255});
        scene = Scene::create();
        auto background = Sprite::create("bg.png");
        background->setAnchorPoint({0, 0});
        scene->addChild(background, 0);
        group = Node::create();
        group->setPosition(40, 40);
        scene->addChild(group, 1);
        a = Sprite::create("grad.png");
        a->setPosition(20, 20);
        group->addChild(a, 1);
        b = Sprite::create("grad.png");
        b->setPosition(250, 190);
        b->setOpacity(200);
        scene->addChild(b, 2);
        c = Sprite::create("solid.png");
        c->setPosition(70, 60);
        scene->addChild(c, 2);
        canvas = RenderTexture::create(80, 60);
        canvas->setPosition(200, 70);
        canvas->beginWithClear({0.8f, 0.1f, 0.6f, 0.9f});
        canvas->end();
        scene->addChild(canvas, 3);
        brush = Sprite::create("dot.png");
        brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        brush->setPosition(10, 10);
        Director::instance().runWithScene(scene);
        frames(1);
    }

    // Draws one frame by its damage and then the same frame whole, and compares them.
    // Returns what the frame drawn by its damage did.
    FrameReport expectSameAsWhole(const std::string& label) {
        const auto [report, difference] = drawByDamageThenWhole("damage_fail_" + label);
        EXPECT_EQ(difference, "") << label;
        return report;
    }

public:
    ScenePtr scene;
    NodePtr group;
    SpritePtr a, b, c, brush;
    RenderTexturePtr canvas;
};

const std::vector<Keeping> kKeepings = {
    {"window buffer", [] { return keepWindowBuffer(); }},
    {"off-screen copy", [] { return keepOffscreenCopy(); }},
    {"buffer of age 2", [] { return keepByBufferAge([] { return 2; }); }},
};

TEST_F(DamageTest, EveryChangeDrawsThePictureOfAWholeFrame) {
    struct Change {
        const char* name;
        std::function<void(DamageTest&)> make;
    };
    const std::vector<Change> changes = {
        {"position", [](DamageTest& t) { t.a->setPosition(33.5f, 27.25f); }},
        {"scale", [](DamageTest& t) { t.a->setScale(1.7f, 0.6f); }},
        {"rotation", [](DamageTest& t) { t.b->setRotation(33); }},
        {"anchor",
         [](DamageTest& t) {
             t.c->setAnchorPoint({0, 1});
         }},
        {"opacity", [](DamageTest& t) { t.b->setOpacity(90); }},
        {"hidden", [](DamageTest& t) { t.c->setVisible(false); }},
        {"shown again", [](DamageTest& t) { t.c->setVisible(true); }},
        {"colour",
         [](DamageTest& t) {
             t.c->setColor({10, 250, 90});
         }},
        {"flipped", [](DamageTest& t) { t.a->setFlipX(true); }},
        {"picture", [](DamageTest& t) { t.c->setPicture("grad.png"); }},
        {"texture rectangle",
         [](DamageTest& t) {
             t.b->setTextureRect({5, 4, 20, 14});
         }},
        {"z-order", [](DamageTest& t) { t.scene->reorderChild(t.c.get(), 0); }},
        {"parent moved", [](DamageTest& t) { t.group->setPosition(60, 30); }},
        {"child removed", [](DamageTest& t) { t.group->removeChild(t.a.get()); }},
        {"child added", [](DamageTest& t) { t.group->addChild(t.a, 5); }},
        {"drawn into",
         [](DamageTest& t) {
             t.canvas->eraseAlongStroke(*t.brush, std::vector<Vec2>{{12, 9}, {30, 40}});
         }},
        {"cleared",
         [](DamageTest& t) {
             t.canvas->beginWithClear({0.1f, 0.9f, 0.2f, 0.5f});
             t.canvas->end();
         }},
        {"shown turned", [](DamageTest& t) { t.canvas->setRotation(-15); }},
        {"drawn into while turned",
         [](DamageTest& t) {
             t.canvas->eraseAlongStroke(*t.brush, std::vector<Vec2>{{60, 50}});
         }},
        {"shown enlarged in one tile",
         [](DamageTest& t) {
             t.canvas->setRotation(0);
             t.canvas->setScale(1.5f);
             t.canvas->showOnly(std::vector<Rect>{{70, 0, 10, 60}});
         }},
        {"drawn into across the edge of the tile shown",
         [](DamageTest& t) {
             t.canvas->eraseAlongStroke(*t.brush, std::vector<Vec2>{{59, 20}});
         }},
        {"drawn into outside the tile shown",
         [](DamageTest& t) {
             t.canvas->eraseAlongStroke(*t.brush, std::vector<Vec2>{{30, 20}});
         }},
        {"shown in parts",
         [](DamageTest& t) {
             t.canvas->setScale(1.25f);
             t.canvas->showOnly(std::vector<Rect>{{0, 0, 40, 20}, {40, 0, 40, 20}, {0, 20, 80, 20}, {10, 40, 60, 20}});
         }},
        {"drawn into in many places while shown in parts",
         [](DamageTest& t) {
             // Many changes in one frame, each reaching some of the parts shown and missing others.
             for (int i = 0; i < 14; ++i)
                 t.canvas->eraseAlongStroke(*t.brush, std::vector<Vec2>{{static_cast<float>(5 + i * 37 % 75),
                                                                         static_cast<float>(3 + i * 23 % 58)}});
         }},
    };
    for (const Keeping& keeping : kKeepings) {
        SCOPED_TRACE(keeping.name);
        Director::instance().setFrameKeeping(keeping.make());
        build();
        for (const Change& change : changes) {
            change.make(*this);
            expectSameAsWhole(std::string(keeping.name) + " " + change.name);
            // Nothing changed since: nothing is drawn (an off-screen frame is still copied),
            // once the window's buffer has seen the last change (two frames for a buffer of age 2).
            Director::instance().drawScene();
            Director::instance().drawScene();
            EXPECT_EQ(Director::instance().lastFrame().pixels, 0) << change.name;
        }
        Director::instance().reset();
    }
}

// A picture fully opaque but for a soft border, drawn at full opacity over a change, hides
// it: the frame redraws nothing there. Whatever spoils the hiding (the cover
// moved, made translucent, put below, or the change leaving it) gives the whole frame's picture again.
TEST_F(DamageTest, ChangesUnderAnOpaquePictureRedrawNothingUnlessTheyShow) {
    struct Case {
        const char* name;
        std::function<void(DamageTest&, Sprite& cover, Sprite& dot)> before;  // a frame ahead of the change
        std::function<void(DamageTest&, Sprite& cover, Sprite& dot)> change;
        bool hidden;  // nothing is redrawn
    };
    const auto none = [](DamageTest&, Sprite&, Sprite&) {};
    const std::vector<Case> cases = {
        {"moved under it", none, [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, true},
        {"turned and given another picture under it", none,
         [](DamageTest&, Sprite&, Sprite& dot) {
             dot.setRotation(30);
             dot.setPicture("grad.png");
         },
         true},
        {"taken away from under it", none, [](DamageTest&, Sprite&, Sprite& dot) { dot.removeFromParent(); }, true},
        {"moved out from under it", none, [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(20, 200); }, false},
        {"under a translucent cover", [](DamageTest&, Sprite& cover, Sprite&) { cover.setOpacity(200); },
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, false},
        {"under a tinted cover",
         [](DamageTest&, Sprite& cover, Sprite&) {
             cover.setColor({200, 120, 60});
         },
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, true},
        {"under a cover that moves", none,
         [](DamageTest&, Sprite& cover, Sprite& dot) {
             cover.setPosition(133, 112);
             dot.setPosition(137.5f, 104.25f);
         },
         false},
        {"under a cover turned", [](DamageTest&, Sprite& cover, Sprite&) { cover.setRotation(8); },
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, true},
        {"under a cover mirrored", [](DamageTest&, Sprite& cover, Sprite&) { cover.setScaleX(-1); },
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, true},
        {"moved to the edge of the cover's opaque core", none,
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(192, 161); }, false},
        {"with the cover put below it", none,
         [](DamageTest& t, Sprite& cover, Sprite& dot) {
             t.scene->reorderChild(&cover, 0);
             dot.setPosition(137.5f, 104.25f);
         },
         false},
        {"under two covers with a gap between them",
         [](DamageTest& t, Sprite& cover, Sprite&) {
             cover.setPosition(75, 110);
             auto other = Sprite::create("cover.png");
             other->setPosition(203, 110);
             t.scene->addChild(other, 5);
         },
         [](DamageTest&, Sprite&, Sprite& dot) { dot.setPosition(137.5f, 104.25f); }, false},
        {"drawn above the cover", none,
         [](DamageTest& t, Sprite&, Sprite& dot) {
             t.scene->reorderChild(&dot, 9);
             dot.setPosition(137.5f, 104.25f);
         },
         false},
    };
    // An opaque core of 128 x 108 pixels in a frame of 6 half-transparent ones.
    Image cover = Image::blank(140, 120);
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x) {
            uint8_t* p = cover.at(x, y);
            const bool core = x >= 6 && x < 134 && y >= 6 && y < 114;
            p[0] = static_cast<uint8_t>(x * 255 / 139);
            p[1] = static_cast<uint8_t>(y * 255 / 119);
            p[2] = 90;
            p[3] = core ? 255 : 120;
        }
    ASSERT_TRUE(savePng(cover, (assets / "cover.png").string()));
    Director& d = Director::instance();
    for (const Keeping& keeping : kKeepings) {
        for (const Case& one : cases) {
            const std::string label = std::string(keeping.name) + " " + one.name;
            SCOPED_TRACE(label);
            d.setFrameKeeping(keeping.make());
            build();
            auto coverSprite = Sprite::create("cover.png");
            coverSprite->setPosition(130, 110);
            scene->addChild(coverSprite, 5);
            auto dot = Sprite::create("dot.png");
            dot->setPosition(130, 110);
            scene->addChild(dot, 4);
            one.before(*this, *coverSprite, *dot);
            for (int i = 0; i < 3; ++i) d.drawScene();
            one.change(*this, *coverSprite, *dot);
            const FrameReport report = expectSameAsWhole(label);
            if (one.hidden)
                EXPECT_EQ(report.pixels, 0);
            else
                EXPECT_GT(report.pixels, 0);
            d.reset();
        }
    }
}

// A picture mostly transparent around a small spot changes pixels only around the spot:
// moving or turning it redraws about the spot's old and new places, not its whole box, and
// the picture stays that of a whole frame.
TEST_F(DamageTest, AMostlyTransparentPictureDamagesOnlyAroundWhatItShows) {
    Image spot = Image::blank(120, 120);
    for (int y = 52; y < 60; ++y)
        for (int x = 70; x < 78; ++x) {
            uint8_t* p = spot.at(x, y);
            p[0] = 240;
            p[1] = static_cast<uint8_t>(x * 3);
            p[2] = static_cast<uint8_t>(y * 2);
            p[3] = static_cast<uint8_t>(140 + x);
        }
    ASSERT_TRUE(savePng(spot, (assets / "spot.png").string()));
    struct Change {
        const char* name;
        std::function<void(Sprite&)> make;
    };
    const std::vector<Change> changes = {
        {"moved", [](Sprite& s) { s.setPosition(166.5f, 113.25f); }},
        {"turned", [](Sprite& s) { s.setRotation(20); }},
        {"flipped", [](Sprite& s) { s.setFlipX(true); }},
        {"faded", [](Sprite& s) { s.setOpacity(100); }},
    };
    Director& d = Director::instance();
    for (const Keeping& keeping : kKeepings) {
        d.setFrameKeeping(keeping.make());
        build();
        auto sprite = Sprite::create("spot.png");
        sprite->setPosition(160, 120);
        scene->addChild(sprite, 5);
        for (int i = 0; i < 3; ++i) d.drawScene();
        for (const Change& change : changes) {
            const std::string label = std::string(keeping.name) + " " + change.name;
            change.make(*sprite);
            const FrameReport report = expectSameAsWhole(label);
            EXPECT_GT(report.pixels, 0) << label;
            EXPECT_LT(report.pixels, 120 * 120 / 2) << label;
            for (int i = 0; i < 3; ++i) d.drawScene();
        }
        d.reset();
    }
}

// A mesh of its own: a grid of triangles over part of the window, drawn as it is set.
class MeshNode : public Node {
public:
    void draw(DrawContext& ctx, const Affine& t) override {
        std::vector<Vertex> placed = vertices;
        for (Vertex& v : placed) {
            const Vec2 p = t.apply({v.x, v.y});
            v.x = p.x;
            v.y = p.y;
        }
        ctx.renderer.drawMesh(texture ? texture->gpu() : nullptr, placed, indices, blend);
    }
    TexturePtr texture;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    BlendFunc blend;
};

// A mesh's triangles are compared with the frame before's one by one, paired by their
// corners: whatever changes among them (a corner moved or recoloured, triangles reordered,
// repeated, dropped or added back, the picture or the blend changed, a mesh drawn after
// another instead of before) gives the picture of a whole frame, and an unchanged mesh
// redraws nothing.
TEST_F(DamageTest, AMeshChangedInAnyWayDrawsThePictureOfAWholeFrame) {
    constexpr int kColumns = 6, kRows = 4;
    const auto grid = [](MeshNode& mesh, float x0, float y0, uint8_t alpha) {
        mesh.vertices.clear();
        mesh.indices.clear();
        for (int j = 0; j <= kRows; ++j)
            for (int i = 0; i <= kColumns; ++i)
                mesh.vertices.push_back({x0 + 24.0f * static_cast<float>(i), y0 + 20.0f * static_cast<float>(j),
                                         static_cast<float>(i) / kColumns, static_cast<float>(j) / kRows,
                                         static_cast<uint8_t>(120 + 20 * i), static_cast<uint8_t>(200 - 30 * j), 180,
                                         alpha});
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const auto bl = static_cast<uint16_t>(j * (kColumns + 1) + i), br = static_cast<uint16_t>(bl + 1),
                           tl = static_cast<uint16_t>(bl + kColumns + 1), tr = static_cast<uint16_t>(tl + 1);
                mesh.indices.insert(mesh.indices.end(), {bl, br, tl, tl, br, tr});
            }
    };
    struct Change {
        const char* name;
        std::function<void(DamageTest&, MeshNode& front, MeshNode& back)> make;
        bool shows = true;   // it changes pixels
        bool steady = true;  // the frames after it redraw nothing (a triangle drawn twice pairs with none)
    };
    const std::vector<Change> changes = {
        {"a corner moved over its neighbours", [](DamageTest&, MeshNode& m, MeshNode&) { m.vertices[9].x += 30.0f; }},
        {"a corner recoloured", [](DamageTest&, MeshNode& m, MeshNode&) { m.vertices[17].r = 10; }},
        {"two triangles that overlap swapped",
         [](DamageTest&, MeshNode& m, MeshNode&) {
             std::swap_ranges(m.indices.begin() + 48, m.indices.begin() + 51, m.indices.begin() + 51);
         }},
        {"a triangle drawn twice",
         [](DamageTest&, MeshNode& m, MeshNode&) {
             m.indices.insert(m.indices.end(), m.indices.begin() + 18, m.indices.begin() + 21);
         },
         true, false},
        {"the triangle drawn twice once again",
         [](DamageTest&, MeshNode& m, MeshNode&) { m.indices.resize(m.indices.size() - 3); }},
        {"triangles dropped",
         [](DamageTest&, MeshNode& m, MeshNode&) { m.indices.erase(m.indices.begin() + 24, m.indices.begin() + 42); }},
        {"a triangle past the vertices",
         [](DamageTest&, MeshNode& m, MeshNode&) {
             m.indices.insert(m.indices.begin() + 6, {3, 4, 200});
         },
         false, true},
        {"the grid whole again",
         [](DamageTest&, MeshNode& m, MeshNode&) { m.indices.erase(m.indices.begin() + 6, m.indices.begin() + 9); },
         false, true},
        {"its corners shared out anew",
         [grid](DamageTest&, MeshNode& m, MeshNode&) {
             grid(m, 60, 50, 200);
             std::reverse(m.vertices.begin(), m.vertices.end());
             for (uint16_t& i : m.indices) i = static_cast<uint16_t>(m.vertices.size() - 1 - i);
         }},
        {"another picture", [](DamageTest&, MeshNode& m,
                               MeshNode&) { m.texture = Director::instance().textureCache().addImage("solid.png"); }},
        {"no picture", [](DamageTest&, MeshNode& m, MeshNode&) { m.texture = nullptr; }},
        {"another blend",
         [](DamageTest&, MeshNode& m, MeshNode&) {
             m.blend = {BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
         }},
        {"drawn after the other mesh", [](DamageTest& t, MeshNode& m, MeshNode&) { t.scene->reorderChild(&m, 8); }},
        {"the other mesh moved", [](DamageTest&, MeshNode&, MeshNode& other) { other.setPosition(-30, 12); }},
        {"no triangles", [](DamageTest&, MeshNode& m, MeshNode&) { m.indices.clear(); }},
        {"triangles again", [grid](DamageTest&, MeshNode& m, MeshNode&) { grid(m, 60, 50, 200); }},
    };
    Director& d = Director::instance();
    for (const Keeping& keeping : kKeepings) {
        d.setFrameKeeping(keeping.make());
        build();
        auto front = std::make_shared<MeshNode>(), back = std::make_shared<MeshNode>();
        grid(*front, 60, 50, 200);
        front->texture = d.textureCache().addImage("grad.png");
        grid(*back, 110, 70, 150);
        scene->addChild(front, 6);
        scene->addChild(back, 7);
        for (int i = 0; i < 3; ++i) d.drawScene();
        for (const Change& change : changes) {
            const std::string label = std::string(keeping.name) + " " + change.name;
            change.make(*this, *front, *back);
            const FrameReport report = expectSameAsWhole(label);
            EXPECT_EQ(report.pixels > 0, change.shows) << label;
            expectSameAsWhole(label + ", a frame after");
            for (int i = 0; i < 2; ++i) d.drawScene();
            if (change.steady) {
                EXPECT_EQ(d.lastFrame().pixels, 0) << label;
            }
        }
        d.reset();
    }
}

TEST_F(DamageTest, AFrameWithoutChangeDrawsNothingAndSmallChangesRedrawLittle) {
    Director& d = Director::instance();
    d.setFrameKeeping(keepWindowBuffer());
    build();
    d.drawScene();
    EXPECT_EQ(d.lastFrame().pixels, 0);
    EXPECT_EQ(d.renderer().stats().quads, 0u);
    EXPECT_EQ(d.renderer().stats().drawCalls, 0u);

    // Two small moves in opposite corners: rectangles around each one's old and new place,
    // far less than the box around both.
    c->setPosition(30, 30);
    b->setPosition(290, 210);
    d.drawScene();
    const FrameReport two = d.lastFrame();
    EXPECT_FALSE(two.whole);
    EXPECT_GE(two.rects, 2);
    EXPECT_LT(two.pixels, kWidth * kHeight / 8) << two.rects << " rectangles";

    // A stroke into the canvas redraws the part of the canvas it changed; one into a part of
    // it that is not shown, nothing.
    canvas->eraseAlongStroke(*brush, std::vector<Vec2>{{40, 30}});
    d.drawScene();
    EXPECT_GT(d.lastFrame().pixels, 0);
    EXPECT_LT(d.lastFrame().pixels, 80 * 60);
    canvas->showOnly(std::vector<Rect>{{70, 0, 10, 60}});
    d.drawScene();
    canvas->eraseAlongStroke(*brush, std::vector<Vec2>{{30, 20}});
    d.drawScene();
    EXPECT_EQ(d.lastFrame().pixels, 0);

    // A window that cannot say how old its picture is gets every frame whole.
    d.setFrameKeeping(keepByBufferAge([] { return 0; }));
    d.drawScene();
    EXPECT_TRUE(d.lastFrame().whole);
    EXPECT_EQ(d.lastFrame().pixels, static_cast<long>(kWidth) * kHeight);
}

TEST_F(DamageTest, MovingParticlesAndAnOlderBufferGiveTheWholeFramesPicture) {
    Director& d = Director::instance();
    // The window's buffer really keeps the last frame; a redraw over two frames' damage
    // must still give the same picture.
    d.setFrameKeeping(keepByBufferAge([] { return 2; }));
    build();
    auto snow = ParticleSystem::createSnow(20);
    snow->setTexture(d.textureCache().addImage("dot.png"));
    snow->setPosition(160, 230);
    scene->addChild(snow, 4);
    for (int i = 0; i < 40; ++i) {
        d.mainLoop(kFrame);
        d.setFullRedraw(true);
        d.drawScene();
        d.setFullRedraw(false);
        const Image whole = readWindow();
        d.mainLoop(0);  // no time passes: the same frame by its damage, after a whole one
        EXPECT_EQ(firstDifference(readWindow(), whole), "") << "frame " << i;
    }
}

// A picture moved over an edge of the window shows in the last row or column of pixels it
// reaches, however little of it is inside; moved on, a pixel or more beyond the edge, it
// leaves the window as it would be without it, and coming back it shows again.
TEST_F(DamageTest, APictureAtAnEdgeShowsUpToTheLastPixelItCovers) {
    build();
    const gltest::Rgba solid{250, 200, 10, 255}, behind{20, 40, 120, 255};
    c->setAnchorPoint({0, 0});  // 24 x 24 from its position
    struct Place {
        const char* name;
        Vec2 at;
        int x, y;  // a window pixel it covers (or would, inside the window)
        bool shows;
    };
    const float w = kWidth, h = kHeight;
    const std::vector<Place> places = {
        {"over the left edge", {-22.5f, 100}, 0, 110, true},
        {"beyond the left edge", {-25, 100}, 0, 110, false},
        {"over the right edge", {w - 1.5f, 100}, kWidth - 1, 110, true},
        {"beyond the right edge", {w + 1, 100}, kWidth - 1, 110, false},
        {"over the bottom edge", {100, -22.5f}, 110, 0, true},
        {"beyond the bottom edge", {100, -24}, 110, 0, false},
        {"over the top edge", {100, h - 1.5f}, 110, kHeight - 1, true},
        {"far beyond the top edge", {100, h + 300}, 110, kHeight - 1, false},
        {"back in the middle", {150, 100}, 160, 110, true},
    };
    for (const Place& p : places) {
        c->setPosition(p.at);
        expectSameAsWhole(p.name);
        EXPECT_TRUE(near(readWindow(), p.x, p.y, p.shows ? solid : behind, std::string("edge ") + p.name)) << p.name;
    }
}

TEST_F(DamageTest, FramesSteppedWithoutDrawingAreAllShownByTheNextFrameDrawn) {
    Director& d = Director::instance();
    for (const Keeping& keeping : kKeepings) {
        SCOPED_TRACE(keeping.name);
        d.setFrameKeeping(keeping.make());
        build();
        auto snow = ParticleSystem::createSnow(20);
        snow->setTexture(d.textureCache().addImage("dot.png"));
        snow->setPosition(160, 230);
        scene->addChild(snow, 4);
        d.mainLoop(kFrame);
        const Image shown = readWindow();
        const uint64_t frames = d.frameCount();
        // Changes spread over frames that run but draw nothing: the window keeps its picture
        // while the clock, the particles and the canvas move on.
        a->setPosition(33.5f, 27.25f);
        d.mainLoop(kFrame, false);
        canvas->eraseAlongStroke(*brush, std::vector<Vec2>{{12, 9}, {30, 40}});
        d.mainLoop(kFrame, false);
        c->setVisible(false);
        for (int i = 0; i < 10; ++i) d.mainLoop(kFrame, false);
        EXPECT_EQ(d.frameCount(), frames + 12);
        EXPECT_EQ(firstDifference(readWindow(), shown), "");
        expectSameAsWhole(std::string(keeping.name) + " after undrawn frames");
        d.reset();
    }
}

}  // namespace
