// The dress-up rooms: how they are built, the category column and its two pages, the paged
// thumbnails of every category, dressing the pet, the remembered items, the photo's steps
// and its failure, and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include <engine/audio.h>
#include <engine/texture.h>

#include "dressup_fixture.h"
#include "shell/GameState.h"

namespace qt_test {
namespace {

using quimbletoft::DressUpRoom;
using quimbletoft::ScreenClass;

constexpr engine::Vec2 kOff{10000, 10000};
const char* const kPanels[] = {"dressPanelItems", "hatPanelItems", "scarfPanelItems",
                               "glassPanelItems", "toyPanelItems", "backgroundPanelItems"};

TEST_F(DressUpTest, EntryCallsComeInEachPetsOrder) {
    startGame();
    javaCalls.clear();
    ASSERT_TRUE(quimbletoft::switchTo(ScreenClass::Level3_Dog_DressUp));
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"mainScreenFalse()", "hideMore()",
                                                   "sendScreen(Quimbletoft_Level3_Dog_DressUp)"}));
    javaCalls.clear();
    ASSERT_TRUE(quimbletoft::switchTo(ScreenClass::Level4_Cat_DressUp));
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"hideMore()", "mainScreenFalse()",
                                                   "sendScreen(Quimbletoft_Level4_Cat_DressUp)"}));
}

TEST_F(DressUpTest, FreshRoomOpensOnTheHatsWithTheHatButtonBouncing) {
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)));
        enter(pet);
        EXPECT_EQ(state("hatOn"), 1);
        EXPECT_EQ(state("hatPage"), 1);
        for (const char* flag : {"backgroundOn", "dressOn", "sunglassOn", "toyOn", "scarfOn", "shoesOn"})
            EXPECT_EQ(state(flag), 0) << flag;
        // Thumbnail 0, the "no hat" card, takes the top slot; 1 to 3 fill the others.
        EXPECT_EQ(at("hatPanelItems[0]"), (engine::Vec2{955, 555}));
        EXPECT_EQ(at("hatPanelItems[1]"), (engine::Vec2{955, 455}));
        EXPECT_EQ(at("hatPanelItems[3]"), (engine::Vec2{955, 255}));
        EXPECT_EQ(at("pageDownArrow"), (engine::Vec2{945, 130}));
        EXPECT_EQ(at("pageUpArrow"), kOff);
        EXPECT_EQ(find("hatItem")->numberOfRunningActions(), 1u);
        EXPECT_EQ(sprite("menuNextArrow").opacity(), 255);
        EXPECT_EQ(sprite("menuPreviousArrow").opacity(), 100);
        EXPECT_EQ(sprite("petSprite").numberOfRunningActions(), 1u);
        EXPECT_EQ(find("flashSprite")->zOrder(), 10);
        EXPECT_EQ(find("shareFrame")->zOrder(), 10);
    }
}

TEST_F(DressUpTest, ThumbnailsAreMadeOnceInOneLoopItemByItem) {
    enterPenguin();
    // For each item the six categories follow one another, dress first and background last.
    std::vector<std::string> order;
    for (const auto& child : screen()->children())
        if (child->name().find("PanelItems[") != std::string::npos) order.push_back(child->name());
    ASSERT_EQ(order.size(), 120u);
    EXPECT_EQ(order[0], "dressPanelItems[0]");
    EXPECT_EQ(order[1], "hatPanelItems[0]");
    EXPECT_EQ(order[5], "backgroundPanelItems[0]");
    EXPECT_EQ(order[6], "dressPanelItems[1]");
    EXPECT_EQ(order[119], "backgroundPanelItems[19]");
    EXPECT_EQ(find("hatPanelItems[7]")->tag(), 7);
    EXPECT_EQ(picture("hatPanelItems[7]"), "Lady_santa_hair band (7).png");
    EXPECT_EQ(picture("dressPanelItems[0]"), "dress1_pannel_ipad.png");
    EXPECT_EQ(picture("backgroundPanelItems[19]"), "background20.png");
}

// --- Page tables -------------------------------------------------------------------------

struct Page {
    int firstItem;
    std::vector<float> y;
};

struct CategoryCase {
    const char* category;
    std::function<void(DressUpRoom&)> open;
    const char* panel;
    const char* pageMember;
    std::vector<Page> pages;
    float downY;       // the down arrow while there are pages ahead
    float upYForward;  // the up arrow after paging forward to a middle page
};

const std::vector<float> k4{555, 445, 335, 225};
const std::vector<float> k5{555, 445, 335, 225, 115};
const std::vector<float> kHatY{555, 455, 355, 255};

std::vector<Page> even(int pages, const std::vector<float>& y) {
    std::vector<Page> out;
    for (int p = 0; p < pages; ++p) out.push_back({p * static_cast<int>(y.size()), y});
    return out;
}

std::vector<CategoryCase> commonCases() {
    return {
        {"dresses", &DressUpRoom::DressAction, "dressPanelItems", "dressPage", even(4, k5), 30, 620},
        {"glasses", &DressUpRoom::SunglassAction, "glassPanelItems", "sunglassPage", even(5, k4), 130, 634},
        {"backgrounds", &DressUpRoom::BackgroundAction, "backgroundPanelItems", "backgroundPage",
         even(5, {530, 430, 320, 215}), 130, 634},
        {"toys", &DressUpRoom::ToyAction, "toyPanelItems", "toyPage", even(4, k5), 30, 634},
    };
}

std::vector<CategoryCase> penguinCases() {
    auto cases = commonCases();
    cases.push_back(
        {"hats",
         &DressUpRoom::HatAction,
         "hatPanelItems",
         "hatPage",
         {{0, kHatY}, {4, {500, 400, 330, 230}}, {8, kHatY}, {12, {500, 400, 300, 200}}, {16, {500, 400, 300, 200}}},
         130,
         620});
    // Scarf 19 is never shown in the penguin's room.
    cases.push_back({"scarves",
                     &DressUpRoom::ScafAction,
                     "scarfPanelItems",
                     "scarfPage",
                     {{0, k4}, {4, k4}, {8, k4}, {12, k4}, {16, {555, 445, 335}}},
                     130,
                     634});
    return cases;
}

std::vector<CategoryCase> pandaCases() {
    auto cases = commonCases();
    cases.push_back({"hats",
                     &DressUpRoom::HatAction,
                     "hatPanelItems",
                     "hatPage",
                     {{0, kHatY}, {12, kHatY}, {16, kHatY}, {4, kHatY}, {8, kHatY}},
                     130,
                     620});
    cases.push_back({"scarves", &DressUpRoom::ScafAction, "scarfPanelItems", "scarfPage", even(5, k4), 130, 634});
    return cases;
}

class PageTableTest : public DressUpTest {
protected:
    // The items of `c`'s page p are at their slots and every other thumbnail is off-screen.
    void expectPage(const CategoryCase& c, int p) {
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(state(c.pageMember), p);
        const Page& page = c.pages[static_cast<size_t>(p - 1)];
        for (const char* panel : kPanels) {
            for (int i = 0; i < 20; ++i) {
                engine::Vec2 want = kOff;
                const int slot = i - page.firstItem;
                if (panel == std::string(c.panel) && slot >= 0 && slot < static_cast<int>(page.y.size()))
                    want = {955, page.y[static_cast<size_t>(slot)]};
                EXPECT_EQ(at(item(panel, i)), want) << item(panel, i);
            }
        }
    }

    void walkThePages(const std::vector<CategoryCase>& cases) {
        for (const CategoryCase& c : cases) {
            SCOPED_TRACE(c.category);
            c.open(room());
            const int last = static_cast<int>(c.pages.size());
            expectPage(c, 1);
            EXPECT_EQ(at("pageDownArrow"), (engine::Vec2{945, c.downY}));
            EXPECT_EQ(at("pageUpArrow"), kOff);
            const engine::Vec2 down = centreOf("pageDownArrow");
            for (int p = 2; p <= last; ++p) {
                tap(down);
                expectPage(c, p);
                if (p < last) {
                    EXPECT_EQ(at("pageUpArrow"), (engine::Vec2{945, c.upYForward}));
                    EXPECT_EQ(at("pageDownArrow"), (engine::Vec2{945, c.downY}));
                }
            }
            // The last page: the down arrow is gone, so a touch where it was pages no further.
            EXPECT_EQ(at("pageDownArrow"), kOff);
            EXPECT_EQ(at("pageUpArrow"), (engine::Vec2{945, 634}));
            tap(down);
            EXPECT_EQ(state(c.pageMember), last);

            const engine::Vec2 up = centreOf("pageUpArrow");
            for (int p = last - 1; p >= 1; --p) {
                tap(up);
                expectPage(c, p);
                EXPECT_EQ(at("pageDownArrow"), (engine::Vec2{945, c.downY}));
            }
            EXPECT_EQ(at("pageUpArrow"), kOff);
        }
    }
};

TEST_F(PageTableTest, PenguinPagesOfEveryCategory) {
    enterPenguin();
    walkThePages(penguinCases());
}

TEST_F(PageTableTest, PandaPagesOfEveryCategory) {
    enterPanda();
    walkThePages(pandaCases());
}

TEST_F(DressUpTest, PageDisplaysOutsideTheirPagesPlaceNothing) {
    enterPenguin();
    room().HideAllPannelSprite();
    for (int page : {0, 6, -1}) {
        room().hatPanel_Display(page);
        room().backgroundPanel_Display(page);
    }
    room().dressupPanel_Display(5);
    room().toyPanel_Display(5);
    room().shoesPanel_Display(1);
    for (const char* panel : kPanels)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(at(item(panel, i)), kOff) << item(panel, i);
}

TEST_F(DressUpTest, PagingThroughEverythingMakesNoNodeAndLoadsNoPicture) {
    enterPenguin();
    const size_t nodes = screen()->children().size();
    const size_t textures = engine::TextureCache::liveTextures().size();
    const size_t cached = engine::Director::instance().textureCache().size();
    for (const CategoryCase& c : penguinCases()) {
        c.open(room());
        const engine::Vec2 down = centreOf("pageDownArrow");
        for (size_t p = 1; p < c.pages.size(); ++p) tap(down);
        const engine::Vec2 up = centreOf("pageUpArrow");
        for (size_t p = 1; p < c.pages.size(); ++p) tap(up);
    }
    EXPECT_EQ(screen()->children().size(), nodes);
    EXPECT_EQ(engine::TextureCache::liveTextures().size(), textures);
    EXPECT_EQ(engine::Director::instance().textureCache().size(), cached);
}

// --- The category column ------------------------------------------------------------------

TEST_F(DressUpTest, ColumnPagesSwapTheButtonsDimTheArrowAndStopTheBounce) {
    enterPenguin();
    press("menuNextArrow");
    EXPECT_EQ(sprite("menuNextArrow").opacity(), 100);
    EXPECT_EQ(sprite("menuPreviousArrow").opacity(), 255);
    EXPECT_EQ(at("backgroundsItem"), (engine::Vec2{-430, 210}));
    EXPECT_EQ(at("cameraItem"), (engine::Vec2{-430, 70}));
    for (const char* name : {"hatItem", "sunglassItem", "scarfItem", "buttonFrame[2]"})
        EXPECT_EQ(at(name), kOff) << name;
    EXPECT_EQ(find("hatItem")->numberOfRunningActions(), 0u);
    // The hats stay open on the panel.
    EXPECT_EQ(state("hatOn"), 1);
    EXPECT_EQ(at("hatPanelItems[1]"), (engine::Vec2{955, 455}));

    press("menuPreviousArrow");
    EXPECT_EQ(sprite("menuNextArrow").opacity(), 255);
    EXPECT_EQ(sprite("menuPreviousArrow").opacity(), 100);
    EXPECT_EQ(at("hatItem"), (engine::Vec2{-430, 210}));
    EXPECT_EQ(at("sunglassItem"), (engine::Vec2{-430, 40}));
    EXPECT_EQ(at("scarfItem"), (engine::Vec2{-430, -100}));
    EXPECT_EQ(at("buttonFrame[2]"), (engine::Vec2{102, 230}));
    EXPECT_EQ(at("backgroundsItem"), kOff);
    EXPECT_EQ(at("cameraItem"), kOff);
    EXPECT_EQ(find("hatItem")->numberOfRunningActions(), 0u);
}

TEST_F(DressUpTest, PandasThirdButtonFrameStaysAwayOnceColumnPageTwoWasShown) {
    enterPanda();
    press("menuNextArrow");
    press("menuPreviousArrow");
    EXPECT_EQ(at("buttonFrame[2]"), kOff);
    EXPECT_EQ(at("hatItem"), (engine::Vec2{-430, 210}));
}

TEST_F(DressUpTest, CategoryButtonsSwitchTheColumnPageAndBounceAlone) {
    enterPenguin();
    press("sunglassItem");
    EXPECT_EQ(find("sunglassItem")->numberOfRunningActions(), 1u);
    EXPECT_EQ(find("hatItem")->numberOfRunningActions(), 0u);
    EXPECT_EQ(state("sunglassOn"), 1);
    EXPECT_EQ(state("hatOn"), 0);
    EXPECT_EQ(plays("DressUpBtn.mp3"), 1);

    press("menuNextArrow");
    press("backgroundsItem");
    EXPECT_EQ(state("backgroundOn"), 1);
    EXPECT_EQ(find("backgroundsItem")->numberOfRunningActions(), 1u);
    EXPECT_EQ(at("backgroundsItem"), (engine::Vec2{-430, 210}));

    // The glasses from column page 2 bring page 1 back, and open at their first page again.
    room().SunglassAction();
    EXPECT_EQ(at("sunglassItem"), (engine::Vec2{-430, 40}));
    EXPECT_EQ(at("backgroundsItem"), kOff);
    EXPECT_EQ(state("sunglassPage"), 1);
    EXPECT_EQ(find("backgroundsItem")->numberOfRunningActions(), 0u);
}

TEST_F(DressUpTest, BackgroundButtonItselfTurnsTheColumnToPageTwo) {
    enterPenguin();
    room().BackgroundAction();
    EXPECT_EQ(sprite("menuNextArrow").opacity(), 100);
    EXPECT_EQ(at("cameraItem"), (engine::Vec2{-430, 70}));
    EXPECT_EQ(at("hatItem"), kOff);
}

// --- Dressing the pet -----------------------------------------------------------------------

TEST_F(DressUpTest, PicksWriteTheirPicturesAndNumbers) {
    enterPenguin();
    press("menuNextArrow");
    press("backgroundsItem");
    press("backgroundPanelItems[0]");
    EXPECT_EQ(picture("dressupBackground"), "background_1.png");
    EXPECT_EQ(cat_dressup_background, 1);
    for (int p = 1; p < 5; ++p) press("pageDownArrow");
    press("backgroundPanelItems[19]");
    EXPECT_EQ(picture("dressupBackground"), "background_20.png");
    EXPECT_EQ(cat_dressup_background, 20);

    press("menuPreviousArrow");
    press("sunglassItem");
    press("glassPanelItems[2]");
    EXPECT_EQ(picture("glassesSprite"), "lady_glass_wear2.png");
    EXPECT_EQ(cat_dressup_sunglass, 2);
    press("glassPanelItems[0]");
    EXPECT_EQ(picture("glassesSprite"), "lady_glass_wear0.png");
    EXPECT_EQ(cat_dressup_sunglass, 0);

    press("scarfItem");
    press("scarfPanelItems[3]");
    EXPECT_EQ(picture("scarfSprite"), "penguine_scaf_wear3.png");
    EXPECT_EQ(cat_dressup_scaf, 3);

    room().DressAction();
    press("dressPanelItems[4]");
    EXPECT_EQ(picture("dressSprite"), "dress5_character_ipad.png");
    EXPECT_EQ(cat_dressup_dress, 5);
    room().ToyAction();
    press("toyPanelItems[1]");
    EXPECT_EQ(picture("toySprite"), "toy1_character_ipad.png");
    EXPECT_EQ(cat_dressup_toy, 1);
    EXPECT_EQ(cat_dressup_shoes, 0);
}

TEST_F(DressUpTest, PandaWearsItsOwnGlassesScarvesAndHats) {
    enterPanda();
    press("hatPanelItems[2]");
    EXPECT_EQ(picture("hatSprite"), "santa_hairband_wear2.png");
    EXPECT_EQ(at("hatSprite"), (engine::Vec2{512, 400}));
    press("sunglassItem");
    press("pageDownArrow");  // the fifth pair is on the second page
    press("glassPanelItems[4]");
    EXPECT_EQ(picture("glassesSprite"), "santa_spec4.png");
    press("scarfItem");
    for (int p = 1; p < 5; ++p) press("pageDownArrow");
    press("scarfPanelItems[19]");
    EXPECT_EQ(picture("scarfSprite"), "panda_sacf_wear_19.png");
    EXPECT_EQ(cat_dressup_scaf, 19);
}

TEST_F(DressUpTest, SecondHatReplacesTheFirstWithTheNextTag) {
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)));
        enter(pet);
        press("hatPanelItems[1]");
        ASSERT_NE(screen()->childByTag(1000), nullptr);
        press("hatPanelItems[3]");
        EXPECT_EQ(screen()->childByTag(1000), nullptr);
        engine::Node* hat = screen()->childByTag(1001);
        ASSERT_NE(hat, nullptr);
        EXPECT_EQ(hat, find("hatSprite"));
        EXPECT_EQ(state("hatCount"), 2);
        int hats = 0;
        for (const auto& child : screen()->children()) hats += child->name() == "hatSprite";
        EXPECT_EQ(hats, 1);
        // On top of the pet, its hair and everything worn.
        EXPECT_GT(hat->drawOrder(), find("glassesSprite")->drawOrder());
        EXPECT_GT(hat->drawOrder(), find("scarfSprite")->drawOrder());
        EXPECT_LT(hat->drawOrder(), find("flashSprite")->drawOrder());
    }
}

// Hat thumbnail 0 is a card of the usual size showing "no hat": a touch anywhere on it takes
// the hat off, a touch beside it does not, and the next hat goes on as before.
TEST_F(DressUpTest, TheNoHatCardTakesOffTheHatWhereverItIsTouched) {
    struct Case {
        const char* where;
        engine::Vec2 point;
        bool takesOff;
    };
    // The card is 96 x 96 around (955, 555); the card below it reaches up to y 503.
    const Case cases[] = {
        {"centre", {955, 555}, true},      {"top left", {908, 602}, true},          {"bottom right", {1002, 508}, true},
        {"left of it", {905, 555}, false}, {"in the gap below", {955, 505}, false},
    };
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)) + ", " + c.where);
            enter(pet);
            EXPECT_EQ(sprite("hatPanelItems[0]").boundingBox().width, 96.0f);
            press("hatPanelItems[2]");
            const engine::Vec2 worn = at("hatSprite");
            tap(c.point);
            EXPECT_EQ(at("hatSprite"), (c.takesOff ? engine::Vec2{100000, 100000} : worn));
            EXPECT_EQ(state("dragTag"), 0);
            EXPECT_EQ(state("rotateTag"), 0);
            EXPECT_EQ(state("hatCount"), 1);
            press("hatPanelItems[3]");
            EXPECT_EQ(at("hatSprite"), worn);
        }
    }
}

TEST_F(DressUpTest, AnyTouchWithTheHatsOpenPlaysTheButtonSoundOncePerPass) {
    enterPenguin();
    const size_t nodes = screen()->children().size();
    tap({300, 600});
    EXPECT_EQ(plays("DressUpBtn.mp3"), 20);
    EXPECT_EQ(trace.audioNames("stopAll").size(), 20u);
    EXPECT_EQ(find("hatSprite"), nullptr);
    EXPECT_EQ(screen()->children().size(), nodes);
    EXPECT_EQ(at("hatToolFrame"), (engine::Vec2{100000000, 100000000}));

    // With another category open an empty touch is silent.
    press("sunglassItem");
    trace.events.clear();
    tap({300, 600});
    EXPECT_TRUE(trace.audioNames("play").empty());
}

TEST_F(DressUpTest, MovingAFingerNeverMovesAHat) {
    enterPenguin();
    press("hatPanelItems[1]");
    const engine::Vec2 worn = at("hatSprite");
    down(worn);
    move({300, 300});
    up({300, 300});
    EXPECT_EQ(at("hatSprite"), worn);
    EXPECT_EQ(room().describeState().member("touchPoint")->asList()[0].asNumber(), 300.0);
}

// --- Remembered items ---------------------------------------------------------------------

TEST_F(DressUpTest, NothingIsRestoredWithoutACarriedHairdo) {
    cat_dressup_dress = 3;
    cat_dressup_hat = 2;
    Level_Maintain = 0;
    enterPenguin();
    EXPECT_EQ(picture("dressSprite"), "dress0_character_ipad.png");
    EXPECT_EQ(picture("dressupBackground"), "dress-Bg1.png");
    EXPECT_EQ(find("hatSprite"), nullptr);
}

// --- The hair ------------------------------------------------------------------------------

TEST_F(DressUpTest, CarriedHairdoIsShownOverThePetAndUnderEverythingWorn) {
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)));
        quimbletoft::resetGameState();
        for (int i = 0; i < kHairStrandCount; ++i) Character_HairScaleX[i] = Character_HairScaleY[i] = 1.0f;
        Character_HairStyle[5] = 1;
        Character_HairColor[5] = 7;
        Character_HairRotate[5] = 30.0f;
        Character_HairScaleY[5] = 0.25f;
        Character_HairColor[6] = 25;  // no such picture: the strand keeps its own
        Character_HairRotate[6] = -12.5f;
        Level_Maintain = 1;
        enter(pet);
        EXPECT_EQ(picture("hairSprite[5]"), "Character_CurlyHair7_ipad.png");
        EXPECT_EQ(picture("shortHairSprite[5]"), "Short_Hair7_ipad.png");
        EXPECT_FLOAT_EQ(find("hairSprite[5]")->rotation(), 30.0f);
        EXPECT_FLOAT_EQ(find("hairSprite[5]")->scaleY(), 0.25f);
        EXPECT_EQ(picture("hairSprite[6]"), "Character_Hair2_ipad.png");
        EXPECT_FLOAT_EQ(find("hairSprite[6]")->rotation(), -12.5f);
        EXPECT_EQ(picture("hairSprite[7]"), "Character_Hair2_ipad.png");
        EXPECT_EQ(find("hairSprite[5]")->zOrder(), 0);
        EXPECT_GT(find("shortHairSprite[86]")->drawOrder(), find("petSprite")->drawOrder());
        EXPECT_GT(find("hairSprite[0]")->drawOrder(), find("shortHairSprite[85]")->drawOrder());
        EXPECT_LT(find("hairSprite[85]")->drawOrder(), find("dressSprite")->drawOrder());
        // The room only shows the hair: the arrays stay as they came.
        EXPECT_FLOAT_EQ(Character_HairRotate[5], 30.0f);
        EXPECT_EQ(Level_Maintain, 1);
    }
}

TEST_F(DressUpTest, HairIsNaturalWithoutACarriedHairdo) {
    Character_HairColor[5] = 7;
    Character_HairRotate[5] = 30.0f;
    for (int carried : {0, 2}) {
        SCOPED_TRACE(carried);
        Level_Maintain = carried;
        enterPenguin();
        for (int i = 0; i < kHairStrandCount; ++i) {
            const std::string strand = item("hairSprite", i);
            EXPECT_EQ(picture(strand), "Character_Hair2_ipad.png") << strand;
            EXPECT_EQ(picture(item("shortHairSprite", i)), "Short_Hair2_ipad.png");
            EXPECT_EQ(find(strand)->rotation(), 0.0f) << strand;
        }
    }
}

// --- The photo ----------------------------------------------------------------------------

std::vector<std::string> photoLogs(const RecordingTrace& trace) {
    std::vector<std::string> out;
    for (const auto& line : trace.logs())
        if (line.rfind("Photo", 0) == 0) out.push_back(line);
    return out;
}

const std::vector<std::string> kPhotoSteps = {"Photo_1",   "Photo_2",  "Photo_2",  "Photo_3",   "Photo_4",
                                              "Photo_5",   "Photo_6",  "Photo_7",  "Photo_7.1", "Photo_7.2",
                                              "Photo_7.3", "Photo_8",  "Photo_9",  "Photo_10",  "Photo_11",
                                              "Photo_12",  "Photo_13", "Photo_14", "Photo_15",  "Photo_16"};

TEST_F(DressUpTest, PhotoStepsSaveThePictureThenHandItToTheGallery) {
    enterPenguin();
    press("menuNextArrow");
    trace.events.clear();
    press("cameraItem");
    // The press returns before the picture is encoded: nothing is written or handed on yet.
    EXPECT_EQ(photoLogs(trace), std::vector<std::string>(kPhotoSteps.begin(), kPhotoSteps.end() - 2));
    EXPECT_TRUE(javaCalls.empty());
    EXPECT_TRUE(trace.ofKind("file").empty());
    // The flash: full size at once.
    EXPECT_FLOAT_EQ(find("flashSprite")->scaleX(), 1.0f);
    frames(1);
    EXPECT_EQ(photoLogs(trace), kPhotoSteps);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"SaveImageToGallery(Image_Save.png)"}));
    const engine::Image saved = engine::loadPng(dataDir + "Image_Save.png");
    EXPECT_EQ(saved.width, 1024);
    EXPECT_EQ(saved.height, 768);
    // The file was written before the Java side heard of it.
    size_t fileAt = 0, javaAt = 0;
    for (size_t i = 0; i < trace.events.size(); ++i) {
        if (trace.events[i].kind == "file" && numberField(trace.events[i], "ok") == 1.0) fileAt = i;
        if (trace.events[i].kind == "java") javaAt = i;
    }
    EXPECT_GT(fileAt, 0u);
    EXPECT_LT(fileAt, javaAt);
    EXPECT_EQ(plays("DressUpBtn.mp3"), 1);

    // The flash is gone after half a second.
    wait(0.55);
    EXPECT_FLOAT_EQ(find("flashSprite")->scaleX(), 0.0f);

    // A second press writes again and stacks a second bounce.
    press("cameraItem");
    frames(1);
    EXPECT_EQ(javaCalls.size(), 2u);
    EXPECT_EQ(find("cameraItem")->numberOfRunningActions(), 2u);
}

TEST_F(DressUpTest, TwoQuickPhotosBounceTheCameraButtonFromItsHomeAndTheBouncesAddUp) {
    enterPenguin();
    press("menuNextArrow");
    const engine::Vec2 home = at("cameraItem");
    press("cameraItem");
    wait(0.4);
    press("cameraItem");
    // One bounce: 15 up and back in 2 s, again and again. Both rise from the button's home, so
    // it stands where the two add up to, and never climbs towards the button above it.
    const auto bounce = [](int frame) {
        const double f = std::fmod(frame / 120.0, 1.0);
        return 15 * 4 * f * (1 - f);
    };
    for (int k = 1; k <= 360; ++k) {
        frames(1);
        SCOPED_TRACE(k);
        EXPECT_NEAR(at("cameraItem").y, home.y + bounce(24 + k) + bounce(k), 1e-2);
        EXPECT_EQ(at("cameraItem").x, home.x);
    }
}

TEST_F(DressUpTest, FailedPhotoSaveSaysSoAndKeepsTheGalleryOutOfIt) {
    enterPenguin();
    // A folder where the picture should go: the file cannot be written.
    std::filesystem::create_directory(dataDir + "Image_Save.png");
    press("menuNextArrow");
    trace.events.clear();
    press("cameraItem");
    // The press goes on as ever: the flash and the bounce.
    EXPECT_FLOAT_EQ(find("flashSprite")->scaleX(), 1.0f);
    EXPECT_EQ(find("cameraItem")->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_TRUE(javaCalls.empty());
    EXPECT_NE(trace.indexOfLog("Photo not saved: Image_Save.png could not be written, nothing goes to the gallery"),
              -1);
    EXPECT_EQ(photoLogs(trace).back(), "Photo_16");
    EXPECT_TRUE(std::filesystem::is_directory(dataDir + "Image_Save.png"));
}

// A strand combed towards the top right and grown long reaches over the Bath button. The
// buttons lie above the hair (and above what the pet wears), so the button the child sees
// there is the one a touch there presses.
TEST_F(DressUpTest, TheButtonsAreDrawnAboveTheHairThatReachesThem) {
    constexpr int kStrand = 21;  // rooted at (622, 491), on the right of the head
    constexpr float kAngle = 43, kLength = 1.5f;
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)));
        quimbletoft::resetGameState();
        for (int i = 0; i < kHairStrandCount; ++i) Character_HairScaleX[i] = Character_HairScaleY[i] = 1.0f;
        Character_HairRotate[kStrand] = kAngle;
        Character_HairScaleY[kStrand] = kLength;
        Level_Maintain = 1;
        enter(pet);
        press("hatPanelItems[2]");  // a hat on, too

        // A point 300 units up the strand, on the drawn strand and inside the Bath button.
        const engine::Vec2 root = at(item("hairSprite", kStrand));
        const float rad = kAngle * 3.14159265f / 180;
        const engine::Vec2 p{root.x + 300 * std::sin(rad), root.y + 300 * std::cos(rad)};
        engine::Node* strand = find(item("hairSprite", kStrand));
        const engine::Vec2 onStrand = strand->convertToNodeSpace(room().convertToWorldSpace(p));
        ASSERT_TRUE(
            (engine::Rect{0, 0, strand->contentSize().width, strand->contentSize().height}.containsPoint(onStrand)));
        const engine::Vec2 bath = centreOf("bathItem");
        ASSERT_LT(std::abs(p.x - bath.x), 40.0f);  // the button is 80 x 100
        ASSERT_LT(std::abs(p.y - bath.y), 50.0f);

        int topStrand = 0;
        for (int i = 0; i < kHairStrandCount; ++i)
            topStrand = std::max(
                {topStrand, find(item("hairSprite", i))->drawOrder(), find(item("shortHairSprite", i))->drawOrder()});
        // Every button, the top row and the category column with its frames and arrows, is drawn
        // above the hair and what the pet wears, and below the flash and the share frame.
        for (const char* button : {"dressupMenu", "categoryMenu", "buttonFrame[0]", "buttonFrame[2]", "menuNextArrow",
                                   "menuPreviousArrow"}) {
            SCOPED_TRACE(button);
            const int order = find(button)->drawOrder();
            for (const char* above : {"hatSprite", "glassesSprite", "scarfSprite", "dressSprite"})
                EXPECT_GT(order, find(above)->drawOrder()) << above;
            EXPECT_GT(order, topStrand);
            EXPECT_LT(order, find("flashSprite")->drawOrder());
            EXPECT_LT(order, find("shareFrame")->drawOrder());
        }

        const std::string bathClass(quimbletoft::screenClassName(room().profile().bath));
        tap(p);
        frames(1);
        EXPECT_EQ(runningClass(), bathClass);
    }
}

TEST_F(DressUpTest, PandasCameraTakesThePhotoAsThePenguinsDoes) {
    enterPanda();
    press("menuNextArrow");
    trace.events.clear();
    press("cameraItem");
    EXPECT_FLOAT_EQ(find("flashSprite")->scaleX(), 1.0f);
    frames(1);  // the picture is written off the frame
    EXPECT_EQ(photoLogs(trace), kPhotoSteps);
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"SaveImageToGallery(Image_Save.png)"}));
    const engine::Image saved = engine::loadPng(dataDir + "Image_Save.png");
    EXPECT_EQ(saved.width, 1024);
    EXPECT_EQ(saved.height, 768);
    EXPECT_EQ(plays("DressUpBtn.mp3"), 1);
    EXPECT_EQ(find("cameraItem")->numberOfRunningActions(), 1u);
}

// --- Through the real bath and salon ---------------------------------------------------------

// Everything the child put on comes back after a visit to the salon, on both pets; a hat
// taken off stays off.
TEST_F(DressUpTest, EveryItemComesBackAfterAVisitToTheSalon) {
    struct Item {
        const char* what;
        void (DressUpRoom::*open)();
        std::vector<const char*> presses;  // after opening the category
        const char* sprite;
        const char* penguin;  // the picture shown on coming back
        const char* panda;
    };
    const Item items[] = {
        {"dress",
         &DressUpRoom::DressAction,
         {"dressPanelItems[1]"},
         "dressSprite",
         "dress2_character_ipad.png",
         "dress2_character_ipad.png"},
        {"toy",
         &DressUpRoom::ToyAction,
         {"toyPanelItems[4]"},
         "toySprite",
         "toy4_character_ipad.png",
         "toy4_character_ipad.png"},
        {"background",
         &DressUpRoom::BackgroundAction,
         {"pageDownArrow", "backgroundPanelItems[6]"},
         "dressupBackground",
         "background_7.png",
         "background_7.png"},
        {"glasses",
         &DressUpRoom::SunglassAction,
         {"glassPanelItems[3]"},
         "glassesSprite",
         "sunglass3_character_ipad.png",
         "sunglass3_character_ipad.png"},
        {"scarf",
         &DressUpRoom::ScafAction,
         {"scarfPanelItems[2]"},
         "scarfSprite",
         "penguine_scaf_wear2.png",
         "panda_sacf_wear_2.png"},
        {"hat",
         &DressUpRoom::HatAction,
         {"hatPanelItems[1]"},
         "hatSprite",
         "Lady_santa_hair band_wear (1).png",
         "santa_hairband_wear1.png"},
    };
    for (ScreenClass bath : {ScreenClass::Level3_Dog_Bath, ScreenClass::Level4_Cat_Bath}) {
        const bool penguin = bath == ScreenClass::Level3_Dog_Bath;
        SCOPED_TRACE(penguin ? "penguin" : "panda");
        enter(bath);
        press("dressupItem");
        frames(1);
        for (const Item& item : items) {
            (room().*item.open)();
            for (const char* name : item.presses) press(name);
        }
        const quimbletoft::DressUpProfile& profile = room().profile();
        press("saloonItem");
        frames(1);
        ASSERT_EQ(runningClass(), std::string(quimbletoft::screenClassName(profile.saloon)));
        press("dressupItem");
        frames(1);
        ASSERT_EQ(Level_Maintain, 1);
        for (const Item& item : items) {
            SCOPED_TRACE(item.what);
            ASSERT_NE(find(item.sprite), nullptr);
            EXPECT_EQ(picture(item.sprite), penguin ? item.penguin : item.panda);
        }
        // The hat sits where a picked one does, over everything worn, and comes off as one does.
        EXPECT_EQ(at("hatSprite"), profile.hatPosition);
        EXPECT_GT(find("hatSprite")->drawOrder(), find("glassesSprite")->drawOrder());
        tap(centreOf("hatPanelItems[0]"));
        EXPECT_EQ(at("hatSprite"), (engine::Vec2{100000, 100000}));

        // Taken off, it stays off.
        press("saloonItem");
        frames(1);
        press("dressupItem");
        frames(1);
        EXPECT_EQ(find("hatSprite"), nullptr);
        EXPECT_EQ(picture("scarfSprite"), penguin ? items[4].penguin : items[4].panda);
    }
}

TEST_F(DressUpTest, ABathBeforeTheRoomBringsNaturalHairBack) {
    // A hairdo carried from an earlier salon visit, then a new bath on the way in.
    for (int i = 0; i < kHairStrandCount; ++i) Character_HairColor[i] = 9;
    Level_Maintain = 1;
    enter(ScreenClass::Level4_Cat_Bath);
    press("dressupItem");
    frames(1);
    ASSERT_EQ(runningClass(), "Level4_Cat_DressUp");
    EXPECT_EQ(Level_Maintain, 0);  // cleared by the bath once the room was built
    for (int i = 0; i < kHairStrandCount; ++i) {
        EXPECT_EQ(picture(item("hairSprite", i)), "Character_Hair2_ipad.png");
        EXPECT_EQ(find(item("hairSprite", i))->rotation(), 0.0f);
    }
    // The items the bath reset: background 1 (the room's own picture) and nothing worn.
    EXPECT_EQ(picture("dressupBackground"), "background_1.png");
    EXPECT_EQ(picture("scarfSprite"), "panda_sacf_wear_0.png");
    EXPECT_EQ(find("hatSprite"), nullptr);
}

// The bath and the salon have the room's pictures read while they are open, so that the room
// opens without reading a file; the pictures must be exactly the ones the room shows.
TEST_F(DressUpTest, TheRoomOpensOnPicturesReadWhileTheBathOrSalonWasOpen) {
    struct Case {
        const char* name;
        ScreenClass from;
        int32_t levelMaintain;  // as the child arrives where the room's button is
    };
    const Case cases[] = {
        {"penguin's bath, nothing carried", ScreenClass::Level3_Dog_Bath, 0},
        {"panda's bath after a salon", ScreenClass::Level4_Cat_Bath, 1},
        {"penguin's salon after a bath", ScreenClass::santa_female, 0},
        {"panda's salon after the room", ScreenClass::Level4_Cat_HairCut, 1},
    };
    engine::TextureCache& cache = engine::Director::instance().textureCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        carryAStyledPet();
        Level_Maintain = c.levelMaintain;
        cache.removeAllTextures();  // nothing left from the case before
        enter(c.from);
        cache.finishDecodingAhead();
        const size_t decodes = cache.decodeCount();
        const size_t ahead = cache.decodedAheadCount();
        press("dressupItem");
        frames(1);
        ASSERT_NE(dynamic_cast<quimbletoft::DressUpRoom*>(screen()), nullptr);
        EXPECT_GT(cache.decodedAheadCount() - ahead, 100u);
        EXPECT_EQ(cache.decodeCount() - decodes, cache.decodedAheadCount() - ahead) << "the room read a file itself";
        press("homeItem");
        frames(1);
    }
}

// What a room lists to be read ahead is exactly what it asks for as it opens: nothing missing
// (the room would read a file while the child waits) and nothing more.
TEST_F(DressUpTest, TheListedPicturesAreThePicturesTheRoomOpensOn) {
    engine::TextureCache& cache = engine::Director::instance().textureCache();
    startGame();
    for (ScreenClass room : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        for (int32_t carried : {0, 1}) {
            SCOPED_TRACE(std::string(quimbletoft::screenClassName(room)) + (carried ? ", carried" : ", fresh"));
            quimbletoft::resetGameState();
            sound_On_Off = 0;  // the sound button then shows both its pictures
            carryAStyledPet();
            cat_dressup_scaf = 4;
            cat_dressup_hat = 6;
            Level_Maintain = carried;
            const std::vector<std::string> listed = DressUpRoom::openingPictures(room, carried);
            cache.removeAllTextures();
            const engine::ScenePtr built = quimbletoft::screenRow(room).build();
            ASSERT_NE(built, nullptr);
            for (const std::string& name : listed) EXPECT_NE(cache.find(name), nullptr) << name << " is not used";
            EXPECT_EQ(cache.size(), listed.size()) << "the room uses pictures it does not list";
        }
    }
}

// --- Sound button and the ways out ----------------------------------------------------------

TEST_F(DressUpTest, SoundButtonFlipsTheFlagAndPictureSilently) {
    sound_On_Off = 0;
    enterPenguin();
    auto* soundItem = dynamic_cast<engine::MenuItemImage*>(find("soundItem"));
    EXPECT_EQ(soundItem->pictureName(), "bath_soundoff.png");
    room().SoundAction();
    EXPECT_EQ(sound_On_Off, 1);
    EXPECT_EQ(soundItem->pictureName(), "bath_soundon.png");
    room().SoundAction();
    EXPECT_EQ(sound_On_Off, 0);
    EXPECT_TRUE(trace.ofKind("audio").empty());
}

TEST_F(DressUpTest, HomeAndTheBackKeyLeadToThePetSelection) {
    for (ScreenClass pet : {ScreenClass::Level3_Dog_DressUp, ScreenClass::Level4_Cat_DressUp}) {
        SCOPED_TRACE(std::string(quimbletoft::screenClassName(pet)));
        Level_Maintain = 1;
        enter(pet);
        press("homeItem");
        frames(1);
        EXPECT_EQ(runningClass(), "level_sel");
        EXPECT_EQ(Level_Maintain, 1);
        enter(pet);
        back();
        frames(1);
        EXPECT_EQ(runningClass(), "transition");
        wait(0.6);
        EXPECT_EQ(runningClass(), "level_sel");
        EXPECT_EQ(Level_Maintain, 1);
    }
}

TEST_F(DressUpTest, BathButtonClearsTheCarriedHairdoBeforeLeaving) {
    Level_Maintain = 1;
    enterPanda();
    press("bathItem");
    EXPECT_EQ(Level_Maintain, 0);
}

}  // namespace
}  // namespace qt_test
