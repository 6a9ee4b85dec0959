// A small scene drawn through the director on the GL backend: turned, scaled and fading
// sprites, a menu, and a render texture with a hole erased the way the bath's brush does it;
// pictures uploaded ahead between frames. The frame is kept as scene_render.png in the test's
// folder.
#include <string>

#include "engine/actions.h"
#include "engine/menu.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "gl_fixture.h"

namespace {

using namespace engine;
using gltest::GlSceneTest;
using gltest::Rgba;

class SceneRenderTest : public GlSceneTest {};

TEST_F(SceneRenderTest, SpritesMenusAndRenderTexturesDrawWhereTheyAre) {
    makePicture("bg.png", kWidth, kHeight, {0, 0, 128, 255});
    makePicture("red.png", 40, 20, {255, 0, 0, 255});
    makePicture("green.png", 10, 10, {0, 255, 0, 255});
    makePicture("white.png", 20, 20, {255, 255, 255, 255});
    makePicture("button.png", 30, 16, {255, 255, 0, 255});
    makePicture("button_down.png", 30, 16, {0, 255, 255, 255});
    makePicture("brush.png", 20, 20, {255, 255, 255, 255});

    auto scene = Scene::create();
    auto background = Sprite::create("bg.png");
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background, 0);

    auto turned = Sprite::create("red.png");  // 40 x 20, turned upright
    turned->setPosition(60, 180);
    turned->setRotation(90);
    scene->addChild(turned, 1);

    auto scaled = Sprite::create("green.png");  // 10 x 10, three times bigger
    scaled->setPosition(160, 180);
    scaled->setScale(3);
    scene->addChild(scaled, 1);

    auto fading = Sprite::create("white.png");
    fading->setPosition(260, 180);
    fading->runAction(fadeTo(1.0, 0));
    scene->addChild(fading, 1);

    auto item = MenuItemImage::create("button.png", "button_down.png", [](MenuItem&) {});
    item->setPosition(-100, -80);
    auto menu = Menu::create({item});
    menu->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(menu, 2);

    // A magenta canvas with a hole erased in its middle by an opaque brush, alpha writes only.
    auto canvas = RenderTexture::create(80, 60);
    canvas->setPosition(240, 60);
    scene->addChild(canvas, 1);
    auto brush = Sprite::create("brush.png");
    brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    brush->setPosition(40, 30);
    canvas->beginWithClear({1, 0, 1, 1});
    canvas->setColorMask({false, false, false, true});
    canvas->drawNode(*brush);
    canvas->end();

    Director::instance().runWithScene(scene);
    frames(31);  // the fade is about half way
    const Image frame = readWindow();
    ASSERT_TRUE(savePng(frame, "scene_render.png"));

    const Rgba blue{0, 0, 128, 255};
    EXPECT_TRUE(near(frame, 10, 10, blue, "scene_render_fail"));
    // Turned: 20 wide and 40 tall now.
    EXPECT_TRUE(near(frame, 60, 180 + 15, {255, 0, 0, 255}, "scene_render_fail"));
    EXPECT_TRUE(near(frame, 60 + 15, 180, blue, "scene_render_fail"));
    // Scaled: 30 x 30.
    EXPECT_TRUE(near(frame, 160 + 12, 180 - 12, {0, 255, 0, 255}, "scene_render_fail"));
    EXPECT_TRUE(near(frame, 160 + 18, 180, blue, "scene_render_fail"));
    // Half faded white over blue.
    const Rgba fade = at(frame, 260, 180);
    EXPECT_NEAR(fade[0], 128, 12);
    EXPECT_NEAR(fade[2], 191, 8);
    EXPECT_EQ(fade[0], fade[1]);
    // The menu item, relative to the menu's centre.
    EXPECT_TRUE(near(frame, 160 - 100, 120 - 80, {255, 255, 0, 255}, "scene_render_fail"));
    // The canvas: magenta round a hole that shows the background.
    EXPECT_TRUE(near(frame, 240 - 35, 60 - 25, {255, 0, 255, 255}, "scene_render_fail"));
    EXPECT_TRUE(near(frame, 240, 60, blue, "scene_render_fail"));
    EXPECT_TRUE(near(frame, 240 + 15, 60, {255, 0, 255, 255}, "scene_render_fail"));

    // Only the fading picture changes from frame to frame: the frame redraws around it (the
    // background and the picture, then the copy into the window), not the other four.
    EXPECT_LT(Director::instance().renderer().stats().quads, 7u);
    EXPECT_FALSE(Director::instance().lastFrame().whole);
    // Drawn whole, six pictures of six different textures: six quads, one draw call each,
    // and one more to copy the frame, kept off screen, into the window.
    Director::instance().setFullRedraw(true);
    frames(1);
    Director::instance().setFullRedraw(false);
    const RendererStats stats = Director::instance().renderer().stats();
    EXPECT_EQ(stats.quads, 7u);
    EXPECT_EQ(stats.drawCalls, 7u);
}

// After the GL context is lost, recovering the director's graphics brings back every
// picture (reloaded from its file) and every render texture (with the content saved before).
TEST_F(SceneRenderTest, SceneDrawsAgainAfterTheContextIsRecreated) {
    makePicture("bg.png", kWidth, kHeight, {0, 128, 0, 255});
    makePicture("red.png", 40, 40, {255, 0, 0, 255});
    auto scene = Scene::create();
    auto background = Sprite::create("bg.png");
    background->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(background);
    auto sprite = Sprite::create("red.png");
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    auto canvas = RenderTexture::create(60, 60);
    canvas->setPosition(200, 150);
    canvas->beginWithClear({0, 0, 1, 1});
    canvas->end();
    scene->addChild(canvas);
    Director::instance().runWithScene(scene);
    frames(1);
    const Image before = readWindow();
    ASSERT_TRUE(near(before, 50, 50, {255, 0, 0, 255}, "recover_before"));
    ASSERT_TRUE(near(before, 200, 150, {0, 0, 255, 255}, "recover_before"));

    canvas->saveContent();
    ASSERT_TRUE(window->recreateContext());
    Director::instance().recoverGraphics();
    frames(1);
    const Image after = readWindow();
    EXPECT_TRUE(near(after, 10, 200, {0, 128, 0, 255}, "recover_after"));
    EXPECT_TRUE(near(after, 50, 50, {255, 0, 0, 255}, "recover_after"));
    EXPECT_TRUE(near(after, 200, 150, {0, 0, 255, 255}, "recover_after"));
}

// Pictures read ahead are uploaded between frames, before a screen asks for them: asked for,
// they show as if loaded then, and only then join the live textures and the counts. A new list
// lets go of the others, and after a lost context they are read again from their files.
TEST_F(SceneRenderTest, PicturesUploadedAheadShowAsIfLoadedWhenAskedFor) {
    makePicture("red.png", 40, 40, {255, 0, 0, 255});
    makePicture("blue.png", 40, 40, {0, 0, 255, 255});
    makePicture("green.png", 40, 40, {0, 255, 0, 255});
    Director& d = Director::instance();
    TextureCache& cache = d.textureCache();
    auto scene = Scene::create();
    d.runWithScene(scene);
    frames(1);
    const auto isLive = [](const std::string& name) {
        for (const TexturePtr& t : TextureCache::liveTextures())
            if (t->name() == name) return true;
        return false;
    };
    // Shows the picture on a cleared scene and returns the colour at its centre.
    const auto shown = [&](const std::string& name) {
        scene->removeAllChildren();
        auto sprite = Sprite::create(name);
        sprite->setPosition(60, 60);
        scene->addChild(sprite);
        frames(1);
        const Rgba colour = at(readWindow(), 60, 60);
        scene->removeAllChildren();
        return colour;
    };

    cache.decodeAhead({"red.png", "blue.png"});
    cache.finishDecodingAhead();
    EXPECT_FALSE(isLive("red.png"));
    EXPECT_FALSE(isLive("blue.png"));
    size_t decodes = cache.decodeCount(), ahead = cache.decodedAheadCount();
    EXPECT_EQ(shown("red.png"), (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(isLive("red.png"));
    EXPECT_EQ(cache.decodeCount() - decodes, 1u);
    EXPECT_EQ(cache.decodedAheadCount() - ahead, 1u);

    // A list without blue lets it go; asked for, it is read from its file.
    cache.decodeAhead({"green.png"});
    cache.finishDecodingAhead();
    frames(2);
    decodes = cache.decodeCount();
    ahead = cache.decodedAheadCount();
    EXPECT_EQ(shown("blue.png"), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(cache.decodeCount() - decodes, 1u);
    EXPECT_EQ(cache.decodedAheadCount() - ahead, 0u);

    // Green was uploaded into the context that is lost: it is read again and shows.
    ASSERT_TRUE(window->recreateContext());
    d.recoverGraphics();
    decodes = cache.decodeCount();
    ahead = cache.decodedAheadCount();
    EXPECT_EQ(shown("green.png"), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(cache.decodedAheadCount() - ahead, 0u);
    EXPECT_EQ(cache.decodeCount() - decodes, 1u);

    // What is found in a picture's alpha where it is read ahead is what making its texture
    // finds: which part hides what is under it, and which part shows at all.
    Image framed = gltest::solidImage(40, 30, {255, 255, 0, 255});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 5 || y > 24) framed.at(x, y)[3] = x < 2 ? 0 : 128;
    ASSERT_TRUE(savePng(framed, (assets / "framed.png").string()));
    cache.decodeAhead({"framed.png"});
    cache.finishDecodingAhead();
    ahead = cache.decodedAheadCount();
    const TexturePtr madeAhead = cache.addImage("framed.png");
    EXPECT_EQ(cache.decodedAheadCount() - ahead, 1u);
    const auto direct = d.renderer().createTexture(framed);
    ASSERT_TRUE(madeAhead && madeAhead->gpu() && direct);
    EXPECT_EQ(madeAhead->gpu()->opaque(), direct->opaque());
    EXPECT_EQ(madeAhead->gpu()->opaqueRect(), direct->opaqueRect());
    EXPECT_EQ(madeAhead->gpu()->inkRect(), direct->inkRect());
    EXPECT_EQ(direct->inkRect(), (PixelRect{2, 0, 38, 30}));
}

}  // namespace
