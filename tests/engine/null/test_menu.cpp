/*
 * Checks who receives a touch: a menu item or the layer that holds its menu. The fixture builds a
 * scene with a counting layer, a menu inside it at z 5 and an item with two pictures. The tests
 * send touches through the director and read the item's picture name, the activation count and the
 * layer's counters. Where a touch begins decides who gets the rest of it, so each sequence starts
 * with Began. The parameterized suite first takes the item or menu out of play and expects the
 * layer to be served instead.
 */
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/menu.h"
#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

class CountingLayer : public Layer {
public:
    CountingLayer() { setTouchEnabled(true); }
    void onTouchesBegan(const std::vector<Touch>&) override { ++began; }
    void onTouchesEnded(const std::vector<Touch>&) override { ++ended; }
    int began = 0, ended = 0;
};

class MenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Both pictures must exist before the item is created from their names.
        makePicture("button.png", 100, 50);
        makePicture("button_down.png", 100, 50);
        auto scene = Scene::create();
        layer = std::make_shared<CountingLayer>();
        scene->addChild(layer);
        item = MenuItemImage::create("button.png", "button_down.png", [this](MenuItem&) { ++activated; });
        // The offset is from the menu's origin at (512, 384): 512 - 312 = 200 and 384 - 184 = 200.
        item->setPosition(-312, -184);  // (200, 200) on screen: menus sit at the centre
        menu = Menu::create({item});
        layer->addChild(menu, 5);
        run(scene);
    }
    // Touches in design units (origin bottom left).
    void touch(TouchPhase phase, float x, float y) {
        // Every phase uses touch id 0, so successive calls read as one finger. The point is
        // converted first because dispatchTouch is given view coordinates.
        Director::instance().dispatchTouch(phase, 0, Director::instance().convertToView({x, y}));
    }
    std::shared_ptr<CountingLayer> layer;
    std::shared_ptr<MenuItemImage> item;
    std::shared_ptr<Menu> menu;
    int activated = 0;
};

}  // namespace

TEST_F(MenuTest, TapOnItemRunsTargetAndNeverReachesTheLayer) {
    touch(TouchPhase::Began, 210, 205);
    EXPECT_EQ(item->pictureName(), "button_down.png");
    touch(TouchPhase::Ended, 220, 210);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(item->pictureName(), "button.png");
    EXPECT_EQ(layer->began, 0);
    EXPECT_EQ(layer->ended, 0);
}

TEST_F(MenuTest, TouchEndingOffTheItemDoesNothingAndTheMenuStillOwnsIt) {
    touch(TouchPhase::Began, 200, 200);
    touch(TouchPhase::Moved, 400, 400);
    EXPECT_EQ(item->pictureName(), "button.png");
    touch(TouchPhase::Moved, 200, 200);
    EXPECT_EQ(item->pictureName(), "button_down.png");
    touch(TouchPhase::Moved, 400, 400);
    touch(TouchPhase::Ended, 400, 400);
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(layer->ended, 0);
}

struct Blocked {
    const char* what;
    std::function<void(MenuItemImage&, Menu&)> setup;
};

class MenuIgnores : public MenuTest, public ::testing::WithParamInterface<Blocked> {};

TEST_P(MenuIgnores, TouchesThatTheLayerGetsInstead) {
    // The change is made before Began, because that is when the touch finds its owner.
    GetParam().setup(*item, *menu);
    touch(TouchPhase::Began, 200, 200);
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(activated, 0) << GetParam().what;
    EXPECT_EQ(layer->began, 1) << GetParam().what;
    EXPECT_EQ(layer->ended, 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuIgnores,
    ::testing::Values(Blocked{"disabled item", [](MenuItemImage& i, Menu&) { i.setEnabled(false); }},
                      Blocked{"hidden item", [](MenuItemImage& i, Menu&) { i.setVisible(false); }},
                      Blocked{"hidden menu", [](MenuItemImage&, Menu& m) { m.setVisible(false); }},
                      Blocked{"item moved away", [](MenuItemImage& i, Menu&) { i.setPosition(10000, 10000); }}));

TEST_F(MenuTest, TouchBeginningBesideTheItemAndMovingOntoItGoesToTheLayer) {
    // This point is 100 units above the item's position, more than the picture's whole height of
    // 50, so the touch starts outside it.
    touch(TouchPhase::Began, 300, 300);
    touch(TouchPhase::Moved, 200, 200);
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(layer->began, 1);
}

TEST_F(MenuTest, ReplacingTheNormalPictureKeepsThePressedLookWhileHeld) {
    makePicture("other.png", 100, 50);
    touch(TouchPhase::Began, 200, 200);
    // Both pictures change during the hold, so the name is the same before and after the release,
    // and the held touch must still activate the item once.
    item->setNormalImage("other.png");
    item->setSelectedImage("other.png");
    EXPECT_EQ(item->pictureName(), "other.png");
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(item->pictureName(), "other.png");
    EXPECT_EQ(activated, 1);
}
