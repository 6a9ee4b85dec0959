/*
 * Builds and runs the dress-up screen of either pet from one DressUpProfile. The list made by
 * layout() feeds both init(), which builds the nodes, and openingPictures(), which names their
 * files, so the two agree. A category button sets one flag and one page; a touch then goes through
 * paging and selectItem(), which changes the worn sprite and stores its number in a cat_dressup
 * value. Those numbers outlive the open page and are put back by Reset_Dress() when Level_Maintain
 * is not 0. Hiding a node means moving it far off screen, where no touch reaches it.
 */
#include "dressup/DressUpRoom.h"

#include <memory>
#include <string>
#include <string_view>

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/files.h>
#include <engine/image.h>
#include <engine/log.h>
#include <engine/off_frame.h>
#include <engine/render_texture.h>
#include <engine/trace.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "shell/Pets.h"
#include "shell/Screen.h"
#include "shell/Screens.h"

namespace quimbletoft {
namespace {

// Out of play: thumbnails, arrows and buttons that are not shown sit here.
constexpr engine::Vec2 kOffScreen{10000, 10000};
// Where the hat rules park the share frame and the hat tools, and where removed hats go.
constexpr engine::Vec2 kHatToolsAway{100000000, 100000000};
constexpr engine::Vec2 kRemovedHat{100000, 100000};
// Worn hats are tagged 1000, 1001 and so on by hatCount. The hat cards carry tags 0 to 19, so a
// search for a worn hat does not meet a card.
constexpr int kFirstHatTag = 1000;
// The share frame and the flash lie above everything else. The buttons (the top row, the
// category column with its frames and arrows) lie above the hair, the worn items and the hats,
// so a touch on a button that the child sees is one that the hair does not cover. The item
// panel stays below: a hat pulled out of it is seen above it. All other nodes share z 0.
constexpr int kTopZ = 10;
constexpr int kTopButtonsZ = 1;
// The sound button's two pictures.
constexpr const char* kSoundOnPicture = "bath_soundon.png";
constexpr const char* kSoundOffPicture = "bath_soundoff.png";
// Centre of the item cards across the screen, in the 1024 by 768 design units that design() takes,
// like the arrow places below.
constexpr float kPanelX = 955;
constexpr float kArrowX = 945;
constexpr float kDownArrowHigh = 130, kDownArrowLow = 30;
constexpr float kUpArrowHigh = 620, kUpArrowLow = 634;
constexpr uint8_t kArrowBright = 255, kArrowDim = 100;
// The bounce of the category button last opened: one 15-point hop every 2 s.
constexpr double kBounceSeconds = 2.0;
constexpr float kBounceHeight = 15;

// A numbered picture name: the pattern with its "%d" replaced by n.
std::string numbered(std::string_view pattern, int n) {
    std::string name(pattern);
    const size_t at = name.find("%d");
    // Only the first "%d" is replaced, and a pattern without one comes back unchanged.
    // "toy%d_pannel_ipad.png" with 3 gives "toy3_pannel_ipad.png".
    if (at != std::string::npos) name.replace(at, 2, std::to_string(n));
    return name;
}

// Gives array members a readable node name: "buttonFrame" with 2 becomes "buttonFrame[2]".
std::string indexedName(const char* array, int i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

// A sprite that does not exist counts as not touched. The point has to be in the coordinates of
// the sprite's parent, as bounding boxes are.
bool contains(const engine::SpritePtr& sprite, engine::Vec2 point) {
    return sprite && sprite->boundingBox().containsPoint(point);
}

// The down arrow rests low for the categories whose pages have five slots.
float downArrowY(Category c) {
    // The fifth card of a dress or toy page is centred at height 115, so an arrow at 130 would lie
    // on top of it; 30 is below it.
    return c == Category::Dress || c == Category::Toy || c == Category::Shoes ? kDownArrowLow : kDownArrowHigh;
}
// After paging forward the up arrow stands a little lower for dresses and hats.
float upArrowY(Category c) { return c == Category::Dress || c == Category::Hat ? kUpArrowHigh : kUpArrowLow; }

constexpr Category kCategoryOrder[] = {Category::Dress,      Category::Glasses, Category::Hat,  Category::Scarf,
                                       Category::Background, Category::Toy,     Category::Shoes};

}  // namespace

// --- Building ---------------------------------------------------------------------------

engine::SpritePtr DressUpRoom::place(const char* picture, const char* name, engine::Vec2 at, int z) {
    // Both scene scales are applied here, so they must be set before the first piece is placed.
    return placeSprite(*this, picture, name, at, sceneScaleX, sceneScaleY, z);
}

bool DressUpRoom::init() {
    if (!Layer::init()) return false;

    if (m_profile.promotionBeforeBackKey) {
        demoClass::Promotion_ShowHomeScreenPopup(false);
        demoClass::Promotion_HideMoreButton();
        setKeypadEnabled(true);
    } else {
        setKeypadEnabled(true);
        demoClass::Promotion_HideMoreButton();
        demoClass::Promotion_ShowHomeScreenPopup(false);
    }
    // Page 0 means the category has not been opened yet. displayPage refuses it, and openCategory
    // starts at 1.
    hatCount = dragTag = rotateTag = 0;
    Reset_Flag();
    backgroundPage = dressPage = hatPage = sunglassPage = toyPage = scarfPage = shoesPage = 0;
    setTouchEnabled(true);

    windowSize = engine::Director::instance().winSize();
    // Width and height are scaled separately, so the design fills the window whatever its shape:
    // 1280 by 720 gives 1.25 and 0.9375. This has to precede the building loop, which multiplies
    // by both.
    sceneScaleX = windowSize.width / 1024.0f;
    sceneScaleY = windowSize.height / 768.0f;

    // The list is built in order, and later pieces use earlier ones: a menu collects its buttons,
    // and the mood animation needs the pet sprite.
    for (const Piece& piece : layout(m_profile)) build(piece);

    // A value other than 0 means the look is carried over. This comes after building because it
    // changes the pictures of sprites that must already exist.
    if (Level_Maintain != 0) {
        Reset_Hair();
        Reset_Dress();
    }

    // The layout gives the button the sound-on picture in every case, so the current setting is
    // shown here.
    soundItem->setNormalImage(sound_On_Off == 1 ? kSoundOnPicture : kSoundOffPicture);

    // Hats start open on page 1. The layout has already put the column and the page arrows where
    // this needs them; openCategory would move them again and also play the button sound.
    hatOn = 1;
    hatPage = 1;
    hatPanel_Display(1);
    startBounce(hatItem.get());

    engine::audio().preloadEffect(kButtonSound);
    GoogleAnalytics::sendScreen(std::string(screenRow(m_profile.screen).analyticsName));
    return true;
}

// Lists the picture files a room shows when it opens, without building the room. It walks the same
// pieces as init() and applies the same Level_Maintain test, so a piece added to layout() is
// covered here too.
std::vector<std::string> DressUpRoom::openingPictures(ScreenClass room, int32_t levelMaintain) {
    const DressUpProfile* profile = nullptr;
    for (const PetProfile* pet : kPets)
        if (pet->dressUp->screen == room) profile = pet->dressUp;
    // A screen that is no pet's dress-up room has nothing to list.
    if (profile == nullptr) return {};
    std::vector<std::string> names;
    for (const Piece& piece : layout(*profile)) {
        switch (piece.kind) {
            case Piece::Kind::Sprite:
            case Piece::Kind::Button:
                names.push_back(piece.picture);
                // Both pictures of a two-state button are named, since either may be needed at the
                // start.
                if (piece.otherPicture != nullptr) names.emplace_back(piece.otherPicture);
                break;
            case Piece::Kind::Menu: break;
            // The strands are made natural, then given the carried hairdo's pictures.
            case Piece::Kind::Hair: HairStrands::appendPictures(levelMaintain, names); break;
            case Piece::Kind::Mood: appendMoodPictures(profile->screen, names); break;
        }
    }
    if (levelMaintain != 0)
        for (const Remembered& item : remembered(*profile)) names.push_back(item.picture);
    // Repeats are normal: the three button frames, for example, share one picture.
    dropRepeatedNames(names);
    return names;
}

void DressUpRoom::NormalAnimation() {
    // A screen without a row for the Normal mood starts no animation.
    if (const MoodRow* row = findMood(m_profile.screen, Mood::Normal))
        playMood(*row, *petSprite, moodAnimation, nullptr);
}

void DressUpRoom::setCharacterShortHair() { strands.setCharacterShortHair(*this, sceneScaleX, sceneScaleY); }

void DressUpRoom::setCharacterHair() { strands.setCharacterHair(*this, sceneScaleX, sceneScaleY); }

void DressUpRoom::Reset_Hair() { strands.Reset_Hair(); }

void DressUpRoom::Reset_Dress() {
    // An entry without a sprite member is the hat. It has no node in the layout, so wearHat
    // creates one; the other entries only change the picture of an existing sprite.
    for (const Remembered& item : remembered(m_profile)) {
        if (item.sprite != nullptr) {
            (this->*item.sprite)->setPicture(item.picture);
        } else {
            wearHat(item.picture);
        }
    }
}

// --- The layout -------------------------------------------------------------------------

std::vector<DressUpRoom::Piece> DressUpRoom::layout(const DressUpProfile& p) {
    using Room = DressUpRoom;
    using Button = std::shared_ptr<engine::MenuItemImage> Room::*;
    using Panel = std::array<engine::SpritePtr, kItemsPerCategory> Room::*;
    auto sprite = [](engine::SpritePtr Room::*member, std::string picture, std::string name, engine::Vec2 at,
                     int z = 0) {
        Piece piece{.kind = Piece::Kind::Sprite, .name = std::move(name), .picture = std::move(picture)};
        piece.at = at;
        piece.z = z;
        // The piece keeps a function that returns a reference to the member. build() can assign
        // through it, and the same field of Piece also serves sprites held in arrays.
        piece.sprite = [member](Room& r) -> engine::SpritePtr& { return r.*member; };
        return piece;
    };
    // Out of sight: a plain point far off the screen, not a place in design units.
    auto away = [](Piece piece) {
        piece.at = kOffScreen;
        piece.inDesignUnits = false;
        return piece;
    };
    auto button = [](Button member, const char* picture, const char* name, engine::Vec2 offset, void (Room::*action)(),
                     float widthShare = 1.0f) {
        Piece piece{.kind = Piece::Kind::Button, .name = name, .picture = picture};
        piece.at = offset;
        // Narrows the button only: a share of 0.8 with a scene factor of 2 gives a horizontal
        // scale of 1.6, while the vertical scale stays sceneScaleY.
        piece.widthShare = widthShare;
        piece.button = member;
        piece.action = action;
        return piece;
    };
    auto menu = [](std::shared_ptr<engine::Menu> Room::*member, const char* name, std::vector<Button> items, int z) {
        Piece piece{.kind = Piece::Kind::Menu, .name = name};
        piece.menu = member;
        // Members are stored instead of buttons because no button exists while the list is made.
        // build() looks them up later, so the buttons of a menu must stand before it in the list.
        piece.items = std::move(items);
        piece.z = z;
        return piece;
    };
    auto frame = [](size_t k, engine::Vec2 at) {
        Piece piece{.kind = Piece::Kind::Sprite,
                    .name = indexedName("buttonFrame", static_cast<int>(k)),
                    .picture = "dressup_btn_ipad.png"};
        piece.at = at;
        piece.z = kTopButtonsZ;
        piece.sprite = [k](Room& r) -> engine::SpritePtr& { return r.buttonFrame[k]; };
        return piece;
    };
    auto thumbnail = [&](Panel panel, const char* array, size_t i, std::string picture) {
        Piece piece = away({.kind = Piece::Kind::Sprite,
                            .name = indexedName(array, static_cast<int>(i)),
                            .picture = std::move(picture)});
        // Panel and index are captured by value, because the piece is used after this function has
        // returned.
        piece.sprite = [panel, i](Room& r) -> engine::SpritePtr& { return (r.*panel)[i]; };
        return piece;
    };

    std::vector<Piece> pieces;
    // The reference is good only until the next add, which may move the whole vector. Use it in
    // the same statement, as the calls below do.
    auto add = [&](Piece piece) -> Piece& { return pieces.emplace_back(std::move(piece)); };

    // The background comes first because it shares z 0 with the panel, the pet and the worn items,
    // which have to lie over it.
    add(sprite(&Room::dressupBackground, "dress-Bg1.png", "dressupBackground", {512, 384}));

    add(button(&Room::homeItem, "level.png", "homeItem", {-450, 330}, &Room::HomeAction, p.homeItemScaleX));
    // The sound button shows the other picture while the sound is off.
    add(button(&Room::soundItem, kSoundOnPicture, "soundItem", {100000000, 100000000}, &Room::SoundAction))
        .otherPicture = kSoundOffPicture;
    add(button(&Room::saloonItem, "hairsaloon.png", "saloonItem", {450, 330}, &Room::SaloonAction, 0.8f));
    add(button(&Room::bathItem, "bathroom.png", "bathItem", {320, 330}, &Room::BathtubAction, 0.8f));
    add(menu(&Room::dressupMenu, "dressupMenu", {&Room::homeItem, &Room::soundItem, &Room::saloonItem, &Room::bathItem},
             kTopButtonsZ));

    add(away(sprite(&Room::shareFrame, "bgsharepopup.png", "shareFrame", {}, kTopZ)));
    // The three frames sit 150 units apart behind the category column. The third is the one that
    // MenuNext_Action takes away.
    add(frame(0, {102, 530}));
    add(frame(1, {102, 380}));
    add(frame(2, {102, 230}));

    add(button(&Room::hatItem, "dressup_hat_ipad.png", "hatItem", {-430, 210}, &Room::HatAction));
    add(button(&Room::sunglassItem, "dressup_sunglass_ipad.png", "sunglassItem", {-430, 40}, &Room::SunglassAction));
    add(button(&Room::scarfItem, "dressup_scarf_ipad.png", "scarfItem", {-430, -100}, &Room::ScafAction));
    add(button(&Room::dressItem, "dressup_dress_ipad.png", "dressItem", {-411130, -211130}, &Room::DressAction));
    add(button(&Room::toyItem, "dressup_bowl_ipad.png", "toyItem", kOffScreen, &Room::ToyAction));
    // Backgrounds and camera belong to column page 2, so they start far off screen until
    // MenuNext_Action places them in the column.
    add(button(&Room::backgroundsItem, "dressup_backgrounds_ipad.png", "backgroundsItem", {-11430, 11210},
               &Room::BackgroundAction));
    add(button(&Room::cameraItem, "dressup_camera_ipad.png", "cameraItem", {-11430, 1140}, &Room::CameraAction));
    add(menu(&Room::categoryMenu, "categoryMenu",
             {&Room::hatItem, &Room::sunglassItem, &Room::backgroundsItem, &Room::cameraItem, &Room::toyItem,
              &Room::scarfItem, &Room::dressItem},
             kTopButtonsZ));

    // The column starts on page 1, so the arrow to page 2 is bright and the arrow back is dim,
    // just as MenuPrevious_Action leaves them.
    add(sprite(&Room::menuNextArrow, "dressup_menu_next_ipad.png", "menuNextArrow", {137, 150}, kTopButtonsZ)).opacity =
        kArrowBright;
    add(sprite(&Room::menuPreviousArrow, "dressup_menu_previous_ipad.png", "menuPreviousArrow", {47, 150},
               kTopButtonsZ))
        .opacity = kArrowDim;
    add(sprite(&Room::panelFrame, "dressup_pannel_ipad.png", "panelFrame", {948, 370}));

    // Item by item, the six categories' cards; a hat card carries its hat's number as its tag.
    for (size_t i = 0; i < kItemsPerCategory; ++i) {
        // Dress and background pictures count from 1, the other four from 0: card 4 shows dress 5
        // but toy 4. selectItem adds the same 1 when it picks the worn picture, so change both
        // together.
        const int n = static_cast<int>(i);
        add(thumbnail(&Room::dressPanelItems, "dressPanelItems", i, numbered("dress%d_pannel_ipad.png", n + 1)));
        add(thumbnail(&Room::hatPanelItems, "hatPanelItems", i, numbered(p.hatThumbnail, n))).tag = n;
        add(thumbnail(&Room::scarfPanelItems, "scarfPanelItems", i, numbered(p.scarfThumbnail, n)));
        add(thumbnail(&Room::glassPanelItems, "glassPanelItems", i, numbered(p.glassesThumbnail, n)));
        add(thumbnail(&Room::toyPanelItems, "toyPanelItems", i, numbered("toy%d_pannel_ipad.png", n)));
        add(thumbnail(&Room::backgroundPanelItems, "backgroundPanelItems", i, numbered("background%d.png", n + 1)));
    }

    // The arrows start as openCategory leaves them for hats on page 1: down at 130, up out of
    // sight.
    add(sprite(&Room::pageDownArrow, "dressup_down_ipad.png", "pageDownArrow", {kArrowX, kDownArrowHigh}));
    add(away(sprite(&Room::pageUpArrow, "dressup_up_ipad.png", "pageUpArrow", {})));
    add(sprite(&Room::petBase, "dressup_base_ipad.png", "petBase", {512, 54}));
    add(sprite(&Room::petSprite, p.petPicture, "petSprite", p.petPosition));
    // Hair and mood carry no data of their own. They mark the point in the order where build()
    // makes the strands and starts the animation, which has to be after the pet sprite.
    add({.kind = Piece::Kind::Hair});
    add({.kind = Piece::Kind::Mood});

    // The worn items follow the pet and the hair, which they have to cover. The hat is missing
    // from the list because wearHat creates its node when one is put on.
    add(sprite(&Room::dressSprite, "dress0_character_ipad.png", "dressSprite", kDressPosition));
    add(away(sprite(&Room::hatToolFrame, "ClipArt_uppannel.png", "hatToolFrame", {})));
    add(away(sprite(&Room::hatDeleteButton, "delete.png", "hatDeleteButton", {})));
    add(away(sprite(&Room::hatRotateLeftButton, "roatateleft.png", "hatRotateLeftButton", {})));
    add(away(sprite(&Room::hatRotateRightButton, "roateright.png", "hatRotateRightButton", {})));
    add(sprite(&Room::glassesSprite, p.glassesStart, "glassesSprite", p.glassesPosition));
    add(sprite(&Room::toySprite, "toy0_character_ipad.png", "toySprite", kToyPosition));
    add(sprite(&Room::scarfSprite, p.scarfStart, "scarfSprite", p.scarfPosition));
    // The flash waits at scale 0 for a photo.
    add(sprite(&Room::flashSprite, "flash.png", "flashSprite", {512, 384}, kTopZ)).shrunk = true;
    return pieces;
}

void DressUpRoom::build(const Piece& piece) {
    switch (piece.kind) {
        case Piece::Kind::Sprite: {
            // A reference to the room's own member, so the assignment below fills the field that
            // the rest of the class uses.
            engine::SpritePtr& sprite = piece.sprite(*this);
            sprite = place(piece.picture.c_str(), piece.name.c_str(), piece.inDesignUnits ? design(piece.at) : piece.at,
                           piece.z);
            // Opacity and tag are optional; a piece that sets neither keeps the values of a new
            // sprite.
            if (piece.opacity) sprite->setOpacity(*piece.opacity);
            if (piece.tag) sprite->setTag(*piece.tag);
            // Has to follow place(), which sets the normal scene scale.
            if (piece.shrunk) sprite->setScale(0.0f);
            break;
        }
        case Piece::Kind::Button: {
            // The member pointer is copied because the button keeps the callback long after the
            // list of pieces is gone; capturing `piece` would leave a dangling reference.
            void (DressUpRoom::*action)() = piece.action;
            this->*piece.button =
                imageButton(piece.picture.c_str(), piece.name.c_str(), design(piece.at), piece.widthShare * sceneScaleX,
                            sceneScaleY, [this, action] { (this->*action)(); });
            break;
        }
        case Piece::Kind::Menu: {
            std::vector<std::shared_ptr<engine::MenuItem>> items;
            // Reads the buttons as they are now, so one that is built after its menu would go in
            // as a null pointer.
            for (auto member : piece.items) items.push_back(this->*member);
            std::shared_ptr<engine::Menu>& menu = this->*piece.menu;
            menu = engine::Menu::create(std::move(items));
            menu->setName(piece.name);
            addChild(menu, piece.z);
            break;
        }
        case Piece::Kind::Hair:
            setCharacterShortHair();
            setCharacterHair();
            break;
        case Piece::Kind::Mood: NormalAnimation(); break;
    }
}

// Pairs each worn item with the picture for its stored number. Reset_Dress applies the pairs and
// openingPictures only takes the names, so both see the same files.
std::vector<DressUpRoom::Remembered> DressUpRoom::remembered(const DressUpProfile& p) {
    std::vector<Remembered> items = {
        {&DressUpRoom::dressSprite, numbered("dress%d_character_ipad.png", cat_dressup_dress)},
        {&DressUpRoom::glassesSprite, numbered("sunglass%d_character_ipad.png", cat_dressup_sunglass)},
        {&DressUpRoom::dressupBackground, numbered("background_%d.png", cat_dressup_background)},
        {&DressUpRoom::toySprite, numbered("toy%d_character_ipad.png", cat_dressup_toy)},
        {&DressUpRoom::scarfSprite, numbered(p.scarfWorn, cat_dressup_scaf)},
    };
    // Number 0 means no hat, as removeAllHats leaves it. The null member tells Reset_Dress to go
    // through wearHat.
    if (cat_dressup_hat != 0) items.push_back({nullptr, numbered(p.hatWorn, cat_dressup_hat)});
    return items;
}

// --- Categories and pages ---------------------------------------------------------------

int& DressUpRoom::flagOf(Category c) {
    // A reference is returned so that callers can both test and set the flag.
    switch (c) {
        case Category::Dress: return dressOn;
        case Category::Glasses: return sunglassOn;
        case Category::Hat: return hatOn;
        case Category::Scarf: return scarfOn;
        case Category::Background: return backgroundOn;
        case Category::Toy: return toyOn;
        case Category::Shoes: return shoesOn;
    }
    // Reached only by a value outside the enumeration; some reference still has to be returned.
    return shoesOn;
}

// Gives the current page by reference, so that paging can change it in place. Pages count from 1;
// 0 means not opened yet.
int& DressUpRoom::pageOf(Category c) {
    switch (c) {
        case Category::Dress: return dressPage;
        case Category::Glasses: return sunglassPage;
        case Category::Hat: return hatPage;
        case Category::Scarf: return scarfPage;
        case Category::Background: return backgroundPage;
        case Category::Toy: return toyPage;
        case Category::Shoes: return shoesPage;
    }
    return shoesPage;
}

// The cards of a category, or null for shoes, which have none; callers have to check.
std::array<engine::SpritePtr, kItemsPerCategory>* DressUpRoom::panelOf(Category c) {
    switch (c) {
        case Category::Dress: return &dressPanelItems;
        case Category::Glasses: return &glassPanelItems;
        case Category::Hat: return &hatPanelItems;
        case Category::Scarf: return &scarfPanelItems;
        case Category::Background: return &backgroundPanelItems;
        case Category::Toy: return &toyPanelItems;
        case Category::Shoes: return nullptr;
    }
    return nullptr;
}

// The column button of a category, or null for shoes; startBounce accepts null.
engine::MenuItemImage* DressUpRoom::buttonOf(Category c) {
    switch (c) {
        case Category::Dress: return dressItem.get();
        case Category::Glasses: return sunglassItem.get();
        case Category::Hat: return hatItem.get();
        case Category::Scarf: return scarfItem.get();
        case Category::Background: return backgroundsItem.get();
        case Category::Toy: return toyItem.get();
        case Category::Shoes: return nullptr;
    }
    return nullptr;
}

// Makes a button hop in place: the jump has no displacement, so each hop ends where it began. An
// earlier bounce is not stopped here. The record in categoryBounce also tells describeState which
// button was chosen last, and a null target is recorded but runs nothing.
void DressUpRoom::startBounce(engine::Node* target) {
    categoryBounce.jump = engine::jumpBy(kBounceSeconds, {0, 0}, kBounceHeight, 1);
    categoryBounce.repeat = engine::repeatForever(categoryBounce.jump);
    categoryBounce.button = target;
    if (target != nullptr) target->runAction(categoryBounce.repeat);
}

// Switches the room to one category at page 1. The order matters: the column action stops the
// actions of all seven buttons, so it has to run before the new bounce starts, or it would end
// that bounce at once.
void DressUpRoom::openCategory(Category c) {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    audio.playEffect(kButtonSound);
    if (c == Category::Hat) shareFrame->setPosition(kOffScreen);
    // Hats, glasses, scarves and dresses live on column page 1, the others on page 2.
    const bool firstColumnPage =
        c == Category::Hat || c == Category::Glasses || c == Category::Scarf || c == Category::Dress;
    if (firstColumnPage) {
        MenuPrevious_Action();
    } else {
        MenuNext_Action();
    }
    startBounce(buttonOf(c));
    // All flags are cleared before one is set, which keeps a single category open. Paging and
    // selectItem act on every flag that is set.
    Reset_Flag();
    flagOf(c) = 1;
    pageOf(c) = 1;
    // displayPage only brings cards in, so the cards of the category shown before have to leave
    // first.
    HideAllPannelSprite();
    displayPage(c, 1);
    // Page 1 has nothing above it, so only the down arrow shows, at the height that suits the
    // category.
    pageUpArrow->setPosition(kOffScreen);
    pageDownArrow->setPosition(design(kArrowX, downArrowY(c)));
}

// Menu items need an action without arguments, so each category has a small method that fixes the
// argument of openCategory.
void DressUpRoom::HatAction() { openCategory(Category::Hat); }
void DressUpRoom::SunglassAction() { openCategory(Category::Glasses); }
void DressUpRoom::ScafAction() { openCategory(Category::Scarf); }
void DressUpRoom::DressAction() { openCategory(Category::Dress); }
void DressUpRoom::BackgroundAction() { openCategory(Category::Background); }
void DressUpRoom::ToyAction() { openCategory(Category::Toy); }
void DressUpRoom::ShoesAction() { openCategory(Category::Shoes); }

// Stopping a bounce in the middle of a hop leaves the button above its place. The column actions
// therefore stop the buttons first and set positions afterwards.
void DressUpRoom::stopCategoryButtons(std::initializer_list<engine::MenuItemImage*> buttons) {
    for (engine::MenuItemImage* b : buttons) b->stopAllActions();
}

// Moves the hat frame and its three buttons as one group. The place is in screen points and is not
// scaled by design().
void DressUpRoom::hatToolsTo(engine::Vec2 where) {
    for (auto* tool :
         {hatToolFrame.get(), hatDeleteButton.get(), hatRotateLeftButton.get(), hatRotateRightButton.get()})
        tool->setPosition(where);
}

// Turns the column to page 2: backgrounds and camera. Only the column changes; the open category,
// its page and its cards stay as they are.
void DressUpRoom::MenuNext_Action() {
    stopCategoryButtons({hatItem.get(), sunglassItem.get(), scarfItem.get(), dressItem.get(), toyItem.get(),
                         backgroundsItem.get(), cameraItem.get()});
    // The dim arrow is a hint and not a lock: a touch on it still runs this action, which then
    // gives the same column again.
    menuNextArrow->setOpacity(kArrowDim);
    menuPreviousArrow->setOpacity(kArrowBright);
    hatItem->setPosition(kOffScreen);
    sunglassItem->setPosition(kOffScreen);
    scarfItem->setPosition(kOffScreen);
    // Page 2 has two buttons, so the third frame has nothing to hold.
    buttonFrame[2]->setPosition(kOffScreen);
    backgroundsItem->setPosition(design(-430, 210));
    cameraItem->setPosition(design(-430, 70));
    hatToolsTo(kOffScreen);
}

// Turns the column to page 1: hats, glasses and scarves. Like MenuNext_Action it leaves the open
// category and its cards alone.
void DressUpRoom::MenuPrevious_Action() {
    stopCategoryButtons({hatItem.get(), sunglassItem.get(), scarfItem.get(), dressItem.get()});
    if (m_profile.previousRestoresThirdFrame) buttonFrame[2]->setPosition(design(102, 230));
    stopCategoryButtons({toyItem.get(), backgroundsItem.get(), cameraItem.get()});
    menuNextArrow->setOpacity(kArrowBright);
    menuPreviousArrow->setOpacity(kArrowDim);
    // These are the places that layout() gives the three buttons at the start; change both
    // together or the buttons shift after the first turn.
    hatItem->setPosition(design(-430, 210));
    sunglassItem->setPosition(design(-430, 40));
    scarfItem->setPosition(design(-430, -100));
    backgroundsItem->setPosition(kOffScreen);
    cameraItem->setPosition(kOffScreen);
    if (m_profile.previousRestoresThirdFrame) buttonFrame[2]->setPosition(design(102, 230));
    hatToolsTo(kOffScreen);
}

// Closes every category but leaves the page numbers alone; openCategory sets the page of the one
// it opens.
void DressUpRoom::Reset_Flag() { backgroundOn = dressOn = hatOn = sunglassOn = toyOn = scarfOn = shoesOn = 0; }

// Moves all 120 cards, 20 in each of six panels, out of sight. This also switches them off for
// touches, since selectItem tests nothing but the category flag and where a card is.
void DressUpRoom::HideAllPannelSprite() {
    for (int i = 0; i < kItemsPerCategory; ++i) {
        for (auto* panel : {&dressPanelItems, &glassPanelItems, &hatPanelItems, &toyPanelItems, &scarfPanelItems,
                            &backgroundPanelItems})
            (*panel)[i]->setPosition(kOffScreen);
    }
}

void DressUpRoom::displayPage(Category c, int page) {
    auto* panel = panelOf(c);
    const PanelPages& pages = panelPages(m_profile, c);
    // Shoes have no cards, and page 0 or a page past the last one shows nothing.
    if (panel == nullptr || page < 1 || page > pages.lastPage) return;
    // Slot s shows item firstItem + s at height y[s]. Page 2 of the panda's hats starts at item
    // 12, so cards 12 to 15 go to 555, 455, 355 and 255.
    const PanelPage& shown = pages.page[page - 1];
    for (int s = 0; s < shown.slots; ++s) (*panel)[shown.firstItem + s]->setPosition(design(kPanelX, shown.y[s]));
}

// These fix the category for displayPage and, like it, do not hide the cards of the page before.
void DressUpRoom::backgroundPanel_Display(int page) { displayPage(Category::Background, page); }
void DressUpRoom::dressupPanel_Display(int page) { displayPage(Category::Dress, page); }
void DressUpRoom::sunglassPanel_Display(int page) { displayPage(Category::Glasses, page); }
void DressUpRoom::hatPanel_Display(int page) { displayPage(Category::Hat, page); }
void DressUpRoom::toyPanel_Display(int page) { displayPage(Category::Toy, page); }
void DressUpRoom::scafPanel_Display(int page) { displayPage(Category::Scarf, page); }
// Shoes have pages to count but no cards to place.
void DressUpRoom::shoesPanel_Display(int /*page*/) {}

// Goes one page on, stopping at the last. The page is a reference, so the change stays in the
// room's field.
void DressUpRoom::pageForward(Category c) {
    int& page = pageOf(c);
    const int last = panelPages(m_profile, c).lastPage;
    if (page < last) {
        ++page;
        HideAllPannelSprite();
        displayPage(c, page);
        pageUpArrow->setPosition(design(kArrowX, upArrowY(c)));
    }
    // The last page has no down arrow, and the up arrow goes to its lower-category height of 634.
    // Hats going from page 4 to 5 get the up arrow at 620 above and then at 634 here. On the last
    // page already, only these two lines run.
    if (page == last) {
        pageDownArrow->setPosition(kOffScreen);
        pageUpArrow->setPosition(design(kArrowX, kUpArrowLow));
    }
}

// Goes one page back, stopping at 1. The down arrow returns in any case, because the last page may
// have taken it away.
void DressUpRoom::pageBack(Category c) {
    int& page = pageOf(c);
    if (page > 1) {
        --page;
        HideAllPannelSprite();
        displayPage(c, page);
        pageDownArrow->setPosition(design(kArrowX, downArrowY(c)));
    }
    // On page 1 there is nothing to go back to, so the up arrow leaves. From page 2 of 5 the page
    // becomes 1 and both branches run; from page 3 only the first does.
    if (page == 1) {
        pageDownArrow->setPosition(design(kArrowX, downArrowY(c)));
        pageUpArrow->setPosition(kOffScreen);
    }
}

// --- Touches ----------------------------------------------------------------------------

void DressUpRoom::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    // Only the first finger counts. The point is turned into the layer's own coordinates, in which
    // the arrows and cards are placed.
    touchPoint = convertToNodeSpace(engine::Director::instance().convertToGL(touches.front().locationInView));

    // At most one arrow acts on a touch. Arrows that are out of play sit far off screen, so they
    // need no test of their own.
    if (menuNextArrow->boundingBox().containsPoint(touchPoint)) {
        MenuNext_Action();
    } else if (menuPreviousArrow->boundingBox().containsPoint(touchPoint)) {
        MenuPrevious_Action();
    } else if (pageDownArrow->boundingBox().containsPoint(touchPoint)) {
        // openCategory leaves one flag set, so this turns the pages of the open category only.
        for (Category c : kCategoryOrder)
            if (flagOf(c) != 0) pageForward(c);
    } else if (pageUpArrow->boundingBox().containsPoint(touchPoint)) {
        for (Category c : kCategoryOrder)
            if (flagOf(c) != 0) pageBack(c);
    }
    // Runs for every touch, also after an arrow, and sees the cards where paging has just put
    // them.
    selectItem();
}

void DressUpRoom::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = engine::Director::instance().convertToGL(touches.front().locationInView);
    // Tag 0 means nothing is being dragged, and a tag whose node is gone is ignored.
    if (dragTag != 0) {
        if (engine::Node* dragged = childByTag(dragTag)) dragged->setPosition(touchPoint);
    }
}

void DressUpRoom::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = engine::Director::instance().convertToGL(touches.front().locationInView);
    // Lifting the finger ends both a drag and a hat rotation that is scheduled under either name.
    dragTag = 0;
    unschedule("HatRightRotateAction");
    unschedule("HatLeftRotateAction");
}

// Earlier effects are cut off first, so clicks do not pile up on each other.
void DressUpRoom::buttonSound() {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    audio.playEffect(kButtonSound);
}

// Looks for the card under the touch in the open category. Cards of other pages are off screen, so
// testing all 20 finds only a card that is shown. Except for hats, the first hit changes the
// picture, stores the number and ends the search.
void DressUpRoom::selectItem() {
    for (int i = 0; i < kItemsPerCategory; ++i) {
        if (dressOn != 0 && contains(dressPanelItems[i], touchPoint)) {
            buttonSound();
            dressSprite->setPicture(numbered("dress%d_character_ipad.png", i + 1));
            // The stored number is the one in the picture name, not the card index, so
            // remembered() can use it without adding 1. Card 0 stores 1.
            cat_dressup_dress = i + 1;
            return;
        }
        if (sunglassOn != 0 && contains(glassPanelItems[i], touchPoint)) {
            buttonSound();
            glassesSprite->setPicture(numbered(m_profile.glassesWorn, i));
            cat_dressup_sunglass = i;
            return;
        }
        // hatPass reports nothing back, so the loop goes on: with hats open it runs for all 20
        // numbers on each touch, whether a card was hit or not.
        if (hatOn != 0) hatPass(i);
        if (scarfOn != 0 && contains(scarfPanelItems[i], touchPoint)) {
            buttonSound();
            scarfSprite->setPicture(numbered(m_profile.scarfWorn, i));
            cat_dressup_scaf = i;
            return;
        }
        if (backgroundOn != 0 && contains(backgroundPanelItems[i], touchPoint)) {
            buttonSound();
            dressupBackground->setPicture(numbered("background_%d.png", i + 1));
            cat_dressup_background = i + 1;
            return;
        }
        if (toyOn != 0 && contains(toyPanelItems[i], touchPoint)) {
            buttonSound();
            toySprite->setPicture(numbered("toy%d_character_ipad.png", i));
            cat_dressup_toy = i;
            return;
        }
    }
}

// Handles hat number i for the current touch. The share frame and hat tools are parked and the
// click is played before any card is tested, so this happens on a miss too.
void DressUpRoom::hatPass(int i) {
    shareFrame->setPosition(kOffScreen);
    hatToolsTo(kHatToolsAway);
    buttonSound();
    // Card 0 is not a hat but the remove-all card. It is shown on page 1 only, so hats cannot be
    // removed by a touch on the other pages.
    const bool onRemoveAll = contains(hatPanelItems[0], touchPoint);
    const bool onHat = contains(hatPanelItems[i], touchPoint);
    // With the remove-all test first, a touch on card 0 removes the hats on each of the 20 passes,
    // with the same result every time. Otherwise it does so only on pass 0, where both tests look
    // at the same card. A touch on card 13 leads to placeHat(13) in both cases.
    if (m_profile.hatRemoveAllFirst) {
        if (onRemoveAll) {
            removeAllHats();
        } else if (onHat) {
            placeHat(i);
        }
    } else if (onHat) {
        if (onRemoveAll) {
            removeAllHats();
        } else {
            placeHat(i);
        }
    }
}

// Walks the tags from the newest hat down to 1000: after three hats that is 1002, 1001, 1000, and
// with none the loop does not run. Tags of hats that wearHat has replaced find no node. The hat is
// moved away, not deleted, and hatCount keeps its value, so later hats get new tags.
void DressUpRoom::removeAllHats() {
    for (int tag = kFirstHatTag - 1 + hatCount; tag >= kFirstHatTag; --tag) {
        if (engine::Node* hat = childByTag(tag)) hat->setPosition(kRemovedHat);
    }
    dragTag = 0;
    rotateTag = 0;
    cat_dressup_hat = 0;
}

void DressUpRoom::placeHat(int i) {
    // The hat's number is read from the card's tag, which the layout set to the card's index.
    cat_dressup_hat = hatPanelItems[i]->tag();
    wearHat(numbered(m_profile.hatWorn, cat_dressup_hat));
}

// Puts on a hat as a new node and takes the previous one out of the scene, so there is one hat at
// most. Because the node is new, it sits on the head even when removeAllHats had moved the old one
// away.
void DressUpRoom::wearHat(const std::string& picture) {
    if (hatSprite) removeChild(hatSprite.get());
    hatSprite = engine::Sprite::create(picture);
    hatSprite->setName("hatSprite");
    hatSprite->setPosition(design(m_profile.hatPosition));
    // The tag uses the count before it is raised: the first hat gets 1000, the third 1002.
    hatSprite->setTag(kFirstHatTag + hatCount);
    hatSprite->setScale(sceneScaleX, sceneScaleY);
    addChild(hatSprite, 0);
    ++hatCount;
}

// Each call turns the hat tagged rotateTag by 5 degrees; without such a node nothing happens.
void DressUpRoom::HatRightRotateAction() {
    if (engine::Node* hat = childByTag(rotateTag)) hat->setRotation(hat->rotation() + 5.0f);
}

void DressUpRoom::HatLeftRotateAction() {
    if (engine::Node* hat = childByTag(rotateTag)) hat->setRotation(hat->rotation() - 5.0f);
}

// --- The photo --------------------------------------------------------------------------

void DressUpRoom::CameraAction() {
    engine::log("Photo_1");
    buttonSound();
    engine::log("Photo_2");
    startBounce(cameraItem.get());
    engine::log("Photo_2");

    // Full size, shrink away, pop up again, shrink away: half a second, not in the photo.
    flashSprite->setScale((sceneScaleX + sceneScaleY) / 2.0f);
    auto shrink = engine::scaleTo(0.2, 0.0f);
    flashSprite->runAction(engine::sequence({shrink, engine::scaleTo(0.1, 1.0f), shrink}));

    takePhoto();
}

// Draws the picture into a canvas of its own, reads it back, and leaves writing the file to a
// worker. The room only has to live until the pixels have been read.
void DressUpRoom::takePhoto() {
    engine::log("Photo_3");
    // A new render texture starts fully transparent, so only what is drawn below is in the photo.
    auto photoCanvas =
        engine::RenderTexture::create(static_cast<int>(windowSize.width), static_cast<int>(windowSize.height));
    engine::log("Photo_4");
    photoCanvas->setPosition(windowSize.width / 2, windowSize.height / 2);
    engine::log("Photo_5");

    photoCanvas->begin();
    engine::log("Photo_6");
    // Drawing order is stacking order, from the back to the front. Only nodes drawn here get into
    // the photo, so the buttons, the panel and the hat tools stay out.
    photoCanvas->drawNode(*dressupBackground);
    engine::log("Photo_7");
    photoCanvas->drawNode(*petSprite);
    engine::log("Photo_7.1");
    // Each strand has two sprites, and both are drawn, the short one below the other.
    for (int i = 0; i < hair::kStrandCount; ++i) {
        photoCanvas->drawNode(*strands.shortHairSprite[static_cast<size_t>(i)]);
        photoCanvas->drawNode(*strands.hairSprite[static_cast<size_t>(i)]);
    }
    engine::log("Photo_7.2");
    photoCanvas->drawNode(*scarfSprite);
    // There is no hat node until one is first worn. A hat that was removed is still drawn, but
    // lies far outside the canvas.
    if (hatSprite) photoCanvas->drawNode(*hatSprite);
    engine::log("Photo_7.3");
    engine::log("Photo_8");
    photoCanvas->drawNode(*glassesSprite);
    engine::log("Photo_9");
    photoCanvas->end();
    engine::log("Photo_10");

    // Read only after end() has closed the drawing. The shared pointer keeps the pixels alive for
    // the worker after this method returns.
    auto photo = std::make_shared<engine::Image>(photoCanvas->readImage());
    engine::log("Photo_11");
    engine::log("Photo_12");
    const std::string folder = engine::writablePath();
    engine::log("Photo_13");
    const std::string path = folder + kPhotoFile;
    engine::log("Photo_14");

    // Encoding and writing the PNG takes longer than a frame, so it happens off the frame; the
    // rest of the steps come once the file is written, at the start of a later frame. They use
    // nothing of the room, which may be gone by then.
    auto saved = std::make_shared<bool>(false);
    // Both functions share `saved`: the first writes it while saving, the second reads it once
    // that is done. A local variable captured by reference would be gone by then.
    engine::runOffFrame([photo, path, saved] { *saved = engine::savePng(*photo, path); },
                        [saved] {
                            engine::trace(engine::TraceEvent{"file", {}}.with("path", kPhotoFile).with("ok", *saved));
                            engine::log("Photo_15");
                            // Only a photo that was written whole goes to the gallery: an older
                            // file would be a different picture, and a missing one none at all.
                            if (*saved) {
                                // The Java side gets the bare file name, while the PNG was written
                                // under the full path.
                                demoClass::saveToGallry(kPhotoFile);
                            } else {
                                engine::log("Photo not saved: %s could not be written, nothing goes to the gallery",
                                            kPhotoFile);
                            }
                            engine::log("Photo_16");
                        });
}

// --- Sound and leaving ------------------------------------------------------------------

void DressUpRoom::SoundAction() {
    // Any value other than 0 counts as on and becomes 0; 0 becomes 1. The picture changes along
    // with the value, so the two stay in step.
    if (sound_On_Off != 0) {
        sound_On_Off = 0;
        soundItem->setNormalImage(kSoundOffPicture);
    } else {
        soundItem->setNormalImage(kSoundOnPicture);
        sound_On_Off = 1;
    }
}

void DressUpRoom::HomeAction() { switchTo(ScreenClass::level_sel); }

// The target comes from the profile, as each pet has its own saloon.
void DressUpRoom::SaloonAction() { switchTo(m_profile.saloon); }

void DressUpRoom::BathtubAction() {
    // Cleared before leaving, so a dress-up room built while it is still 0 skips Reset_Hair and
    // Reset_Dress and opens with the starting look.
    Level_Maintain = 0;
    switchTo(m_profile.bath);
}

// The back key leads to the same screen as the home button, but through pageTurnTo instead of
// switchTo.
void DressUpRoom::keyBackClicked() { pageTurnTo(ScreenClass::level_sel); }

// --- Dumps ------------------------------------------------------------------------------

engine::StateValue DressUpRoom::describeState() const {
    // Collects the values that steer touches, paging and hats under the names of their fields.
    engine::StateValue state = engine::StateValue::object();
    QT_STATE(state, touchPoint);
    state.set("windowSize", engine::StateValue(engine::Vec2{windowSize.width, windowSize.height}));
    QT_STATE(state, sceneScaleX);
    QT_STATE(state, sceneScaleY);
    // The bounce is described by the name of its button, or by an empty value when no button has
    // been chosen.
    state.set("categoryBounce", categoryBounce.button != nullptr ? engine::StateValue(categoryBounce.button->name())
                                                                 : engine::StateValue());
    QT_STATE(state, backgroundOn);
    QT_STATE(state, dressOn);
    QT_STATE(state, hatOn);
    QT_STATE(state, sunglassOn);
    QT_STATE(state, toyOn);
    QT_STATE(state, scarfOn);
    QT_STATE(state, shoesOn);
    QT_STATE(state, backgroundPage);
    QT_STATE(state, dressPage);
    QT_STATE(state, hatPage);
    QT_STATE(state, sunglassPage);
    QT_STATE(state, toyPage);
    QT_STATE(state, scarfPage);
    QT_STATE(state, shoesPage);
    // Names the picture of the hat node, also after removeAllHats has moved it away; before the
    // first hat the value is empty.
    state.set("hatSprite", hatSprite ? engine::StateValue(hatSprite->pictureName()) : engine::StateValue());
    QT_STATE(state, hatCount);
    QT_STATE(state, dragTag);
    QT_STATE(state, rotateTag);
    return state;
}

}  // namespace quimbletoft
