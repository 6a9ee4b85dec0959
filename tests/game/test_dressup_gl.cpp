// The penguin's photo drawn by the GL renderer: the saved picture is upright, shows background
// k behind the pet with its hair and what it wears on its head and neck, and nothing else of
// the room; a new photo canvas starts fully transparent, whatever the GPU held before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <engine/director.h>
#include <engine/files.h>
#include <engine/image.h>
#include <engine/render_texture.h>

#include "dressup_fixture.h"
#include "gl_game_fixture.h"

namespace qt_test {
namespace {

class PhotoGlTest : public WithGl<DressUpTest> {
protected:
    // Whether a child can touch the named node: its centre lies on the screen.
    bool onScreen(const std::string& name) const { return engine::Rect{0, 0, 1024, 768}.containsPoint(centreOf(name)); }
    // Presses the camera (column page 2) and reads the saved photo back.
    engine::Image photo() {
        if (!onScreen("cameraItem")) press("menuNextArrow");
        std::filesystem::remove(dataDir + "Image_Save.png");
        press("cameraItem");
        frames(1);  // the picture is written off the frame
        return engine::loadPng(dataDir + "Image_Save.png");
    }

    // RGBA at design point (x, y) of an upright 1024 x 768 picture.
    static const uint8_t* at(const engine::Image& image, int x, int y) { return image.at(x, 767 - y); }
    static bool same(const uint8_t* a, const uint8_t* b, int tolerance = 3) {
        for (int c = 0; c < 4; ++c)
            if (std::abs(a[c] - b[c]) > tolerance) return false;
        return true;
    }
    // Pixels of a design box that differ between two pictures.
    static int differing(const engine::Image& a, const engine::Image& b, engine::Rect box) {
        int n = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.maxY()); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.maxX()); ++x)
                n += !same(at(a, x, y), at(b, x, y), 8);
        return n;
    }
    void keep(const engine::Image& image, const char* name) {
        if (this->HasFailure()) engine::savePng(image, name);
    }
};

TEST_F(PhotoGlTest, PhotoShowsBackgroundKBehindThePetAndNothingOfTheRoom) {
    enterPenguin();
    press("menuNextArrow");
    press("backgroundsItem");
    press("backgroundPanelItems[2]");  // background 3
    press("menuPreviousArrow");
    press("hatItem");
    press("hatPanelItems[2]");
    press("sunglassItem");
    press("glassPanelItems[3]");
    press("scarfItem");
    press("scarfPanelItems[1]");

    const engine::Image shot = photo();
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    const engine::Image background = engine::loadPng(engine::assetPath("background_3.png"));
    ASSERT_EQ(background.width, 1024);

    // Where the room shows its buttons, panel, arrows, base and toy, the photo shows the
    // background, upright (its top and bottom differ).
    ASSERT_FALSE(same(at(background, 20, 740), at(background, 20, 20)));
    struct Point {
        const char* what;
        int x, y;
    };
    const Point bare[] = {{"top left", 20, 740},         {"bottom left", 20, 20},
                          {"home button", 62, 714},      {"saloon button", 962, 714},
                          {"category column", 102, 530}, {"column arrows", 92, 150},
                          {"thumbnail panel", 948, 370}, {"thumbnail", 955, 455},
                          {"page arrow", 945, 130},      {"toy", 830, 40},
                          {"base edge", 300, 20}};
    for (const Point& p : bare) EXPECT_TRUE(same(at(shot, p.x, p.y), at(background, p.x, p.y))) << p.what;

    // The pet and its hair cover the background...
    EXPECT_GT(differing(shot, background, {420, 200, 60, 60}), 3000) << "pet";
    EXPECT_GT(differing(shot, background, {480, 600, 40, 40}), 1000) << "hair";
    // ...and the hat, the glasses and the scarf each change it: taking one off shows in the photo.
    const engine::Rect whole = engine::Rect{0, 0, 1024, 768};
    press("menuPreviousArrow");  // back to the column page of hats, glasses and scarves
    press("hatItem");
    tap({955, 555});  // the "no hat" card takes the hat off
    const engine::Image noHat = photo();
    EXPECT_GT(differing(shot, noHat, whole), 2000) << "hat";
    press("menuPreviousArrow");
    press("sunglassItem");
    press("glassPanelItems[0]");
    const engine::Image noGlasses = photo();
    EXPECT_GT(differing(noHat, noGlasses, whole), 2000) << "glasses";
    press("menuPreviousArrow");
    press("scarfItem");
    press("scarfPanelItems[0]");
    const engine::Image noScarf = photo();
    EXPECT_GT(differing(noGlasses, noScarf, whole), 2000) << "scarf";

    // The dress and the toy never reach it, whatever they show.
    room().DressAction();
    press("dressPanelItems[4]");
    room().ToyAction();
    press("toyPanelItems[3]");
    EXPECT_EQ(differing(noScarf, photo(), whole), 0) << "dress and toy";
    keep(shot, "photo_saved.png");
}

TEST_F(PhotoGlTest, NewPhotoCanvasStartsFullyTransparent) {
    enterPenguin();
    // Leave opaque pixels in GPU memory that a new canvas could be given.
    for (int k = 0; k < 3; ++k) {
        auto old = engine::RenderTexture::create(1024, 768);
        old->beginWithClear({1, 0, 0, 1});
        old->end();
    }
    // Take the background out of the picture: what is left around the pet must be clear.
    find("dressupBackground")->setPosition(-5000, -5000);
    const engine::Image shot = photo();
    ASSERT_EQ(shot.width, 1024);
    const uint8_t clear[4] = {0, 0, 0, 0};
    for (auto [x, y] : {std::pair{10, 10}, {1013, 757}, {62, 714}, {948, 370}, {830, 40}})
        EXPECT_TRUE(same(at(shot, x, y), clear, 0)) << x << "," << y;
    // Alpha is kept: the pet is opaque where its body is.
    EXPECT_EQ(at(shot, 450, 230)[3], 255);
    keep(shot, "photo_transparent.png");
}

}  // namespace
}  // namespace qt_test
