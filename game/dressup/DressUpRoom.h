// The dress-up room of either pet: the pet on its base with the hairdo it brought from the
// salon, a column of category buttons on the left (two pages), a panel of thumbnails on the
// right (one page of a category's 20 items at a time), and the pet dressed by touching a
// thumbnail. Every choice is remembered in the shared game state and put back on the next
// visit that carries a hairdo. In the penguin's room the camera takes
// a photo of the dressed pet for the gallery.
//
// Guarantees the code relies on:
//  - all 120 thumbnails exist from initialisation on; paging only moves them, so flipping
//    through pages creates no node and loads no picture;
//  - a photo reaches the Java side only once "Image_Save.png" was written whole; it is
//    encoded and written off the frame, and handed on at the start of a later frame;
//  - the photo canvas is a new, fully transparent render texture each time, so nothing but
//    the nodes drawn into it can show in the saved picture.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <engine/actions.h>
#include <engine/menu.h>
#include <engine/scene.h>
#include <engine/sprite.h>

#include "dressup/DressUpProfile.h"
#include "salon/HairStrands.h"
#include "shell/GameState.h"
#include "shell/Mood.h"
#include "shell/Screens.h"

namespace quimbletoft {

class DressUpRoom : public engine::Layer {
public:
    // The picture saved by the photo, in the writable folder.
    static constexpr const char* kPhotoFile = "Image_Save.png";
    static constexpr const char* kButtonSound = "DressUpBtn.mp3";

    explicit DressUpRoom(const DressUpProfile& profile) : m_profile(profile) {}

    // Every picture the room of that class shows as it opens with that Level_Maintain, the
    // carried hairdo and the remembered items as they are now (its idle mood included). Empty
    // for any other class.
    static std::vector<std::string> openingPictures(ScreenClass room, int32_t levelMaintain);

    bool init() override;
    std::string_view typeName() const override { return screenClassName(m_profile.screen); }
    engine::StateValue describeState() const override;

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    // Page-turns to the pet selection.
    void keyBackClicked() override;

    // Category buttons: open the category at page 1 on the right column page, and make its button bounce.
    void HatAction();
    void SunglassAction();
    void ScafAction();
    void DressAction();
    void BackgroundAction();
    void ToyAction();
    // No button calls it; the shoes category shows nothing.
    void ShoesAction();
    // The photo (penguin room); nothing at all in the panda's.
    void CameraAction();

    // Column page 2 (backgrounds, camera) / page 1 (hats, glasses, scarves). Both stop every
    // category button's bounce and leave the open category and its page as they are.
    void MenuNext_Action();
    void MenuPrevious_Action();
    // All seven category flags to 0; pages stay.
    void Reset_Flag();
    // Every thumbnail off-screen.
    void HideAllPannelSprite();
    // Place the thumbnails of one page; a page outside 1 to the last places nothing.
    void backgroundPanel_Display(int page);
    void dressupPanel_Display(int page);
    void sunglassPanel_Display(int page);
    void hatPanel_Display(int page);
    void toyPanel_Display(int page);
    void scafPanel_Display(int page);
    void shoesPanel_Display(int page);

    // Flips the sound flag and the (unreachable) sound button's picture; plays nothing.
    void SoundAction();
    // Leave the room: pet selection, the pet's salon, the pet's bath (which first clears the carried hairdo).
    void HomeAction();
    void SaloonAction();
    void BathtubAction();

    // One rotation step of the hat under `rotateTag` (nothing schedules them in this room).
    void HatRightRotateAction();
    void HatLeftRotateAction();

    // The pet's idle mood, silent.
    void NormalAnimation();
    // The 95 strands over the pet, stubs first (see the hair model's dress-up mode).
    void setCharacterShortHair();
    void setCharacterHair();
    // The carried hairdo from the shared hair arrays (only when Level_Maintain is 1).
    void Reset_Hair();
    // Every remembered item from the shared numbers: dress, glasses, background, toy, scarf and hat.
    void Reset_Dress();

    const DressUpProfile& profile() const { return m_profile; }

private:
    engine::Vec2 design(float x, float y) const { return {x * sceneScaleX, y * sceneScaleY}; }
    engine::Vec2 design(engine::Vec2 p) const { return design(p.x, p.y); }
    engine::SpritePtr place(const char* picture, const char* name, engine::Vec2 at, int z = 0);

    // One step of building the room: a node with the picture it opens on, a menu of buttons
    // made before it, or the hair or the idle mood.
    struct Piece {
        enum class Kind { Sprite, Button, Menu, Hair, Mood };
        Kind kind = Kind::Sprite;
        std::string name{};
        std::string picture{};
        const char* otherPicture = nullptr;  // a button's other picture, shown instead at times
        engine::Vec2 at{};                   // design units; a button's from its menu's centre
        bool inDesignUnits = true;           // false: `at` is a plain point far off the screen
        int z = 0;
        float widthShare = 1.0f;  // a button's width as a share of the scene factor
        std::optional<uint8_t> opacity{};
        std::optional<int> tag{};
        bool shrunk = false;  // scale 0 until needed
        std::function<engine::SpritePtr&(DressUpRoom&)> sprite{};
        std::shared_ptr<engine::MenuItemImage> DressUpRoom::*button = nullptr;
        void (DressUpRoom::*action)() = nullptr;
        std::shared_ptr<engine::Menu> DressUpRoom::*menu = nullptr;
        std::vector<std::shared_ptr<engine::MenuItemImage> DressUpRoom::*> items{};
    };
    // The room as init() builds it, piece by piece in the order the nodes are added. The same
    // list gives openingPictures, so what is read ahead is what the room shows.
    static std::vector<Piece> layout(const DressUpProfile& profile);
    void build(const Piece& piece);
    // What Reset_Dress puts back, from the shared numbers: a worn sprite's picture, or the
    // hat to wear (no sprite).
    struct Remembered {
        engine::SpritePtr DressUpRoom::*sprite;
        std::string picture;
    };
    static std::vector<Remembered> remembered(const DressUpProfile& profile);

    // The open category's flag and page members, and its thumbnails.
    int& flagOf(Category category);
    int& pageOf(Category category);
    std::array<engine::SpritePtr, kItemsPerCategory>* panelOf(Category category);
    engine::MenuItemImage* buttonOf(Category category);
    void openCategory(Category category);
    void displayPage(Category category, int page);
    void pageForward(Category category);
    void pageBack(Category category);
    // A new bounce on `button` (none: made and run on nothing).
    void startBounce(engine::Node* button);
    void stopCategoryButtons(std::initializer_list<engine::MenuItemImage*> buttons);
    void hatToolsTo(engine::Vec2 where);

    // Item selection when a touch begins: the twenty passes over the open category.
    void selectItem();
    // The hat rules of one pass.
    void hatPass(int i);
    void removeAllHats();
    void placeHat(int i);
    // A new hat with that picture on the pet, in place of the one it wears.
    void wearHat(const std::string& picture);
    void buttonSound();

    // The photo's steps after the flash: draw, read back, save, hand over.
    void takePhoto();

    const DressUpProfile& m_profile;

    // --- Members, named as the game's design names them (dumps show them by these names) ---
    engine::Vec2 touchPoint{};
    engine::Size windowSize{};
    float sceneScaleX{};
    float sceneScaleY{};

    engine::SpritePtr dressupBackground{};
    std::shared_ptr<engine::Menu> dressupMenu{};
    std::shared_ptr<engine::MenuItemImage> homeItem{}, soundItem{}, saloonItem{}, bathItem{};
    engine::SpritePtr shareFrame{};
    std::array<engine::SpritePtr, 3> buttonFrame{};
    std::shared_ptr<engine::Menu> categoryMenu{};
    std::shared_ptr<engine::MenuItemImage> hatItem{}, sunglassItem{}, backgroundsItem{}, cameraItem{}, toyItem{},
        scarfItem{}, dressItem{};
    engine::SpritePtr menuNextArrow{}, menuPreviousArrow{};
    engine::SpritePtr panelFrame{};
    std::array<engine::SpritePtr, kItemsPerCategory> dressPanelItems{}, hatPanelItems{}, scarfPanelItems{},
        glassPanelItems{}, toyPanelItems{}, backgroundPanelItems{};
    engine::SpritePtr pageDownArrow{}, pageUpArrow{};
    engine::SpritePtr petBase{};
    engine::SpritePtr petSprite{};
    // The 95 strands (`shortHairSprite`, `hairSprite`), shown as the salon left them.
    HairStrands strands{HairMode::DressUp};
    engine::SpritePtr dressSprite{};
    engine::SpritePtr hatToolFrame{}, hatDeleteButton{}, hatRotateLeftButton{}, hatRotateRightButton{};
    engine::SpritePtr glassesSprite{}, toySprite{}, scarfSprite{};
    engine::SpritePtr flashSprite{};

    // The current bounce: the jump and the repeat-forever around it, and the button it runs on.
    struct Bounce {
        engine::FiniteActionPtr jump;
        engine::ActionPtr repeat;
        engine::Node* button = nullptr;
    } categoryBounce{};
    MoodAnimation moodAnimation{};

    int backgroundOn{}, dressOn{}, hatOn{}, sunglassOn{}, toyOn{}, scarfOn{}, shoesOn{};
    int backgroundPage{}, dressPage{}, hatPage{}, sunglassPage{}, toyPage{}, scarfPage{}, shoesPage{};

    engine::SpritePtr hatSprite{};
    int hatCount{};
    int dragTag{};
    int rotateTag{};
};

}  // namespace quimbletoft
