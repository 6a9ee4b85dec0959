// The bath, written once for both pets: the bathroom with the pet, six tool buttons, the
// shower valve, the drifting bubbles and three navigation buttons; the tools the finger
// drives (shower, shampoo and foam, towel, two creams, tissue); and the paint canvas, a
// snapshot of the bathroom over the live pet that the creams rub through. What differs
// between the pets comes from a BathProfile; Level3_Dog_Bath and Level4_Cat_Bath are this
// class with their profile.
//
// Order is behaviour here: which sound a later step cuts, and which node ends on top among
// equal z-orders, follow from the order of the steps, so every handler keeps it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <engine/menu.h>
#include <engine/render_texture.h>
#include <engine/scene.h>
#include <engine/sprite.h>

#include "bath/BathProfile.h"
#include "shell/Mood.h"
#include "shell/Screens.h"

namespace quimbletoft {

// The shampoo's steps: the button readies the bottle, a finger movement drags it along, a touch
// that begins while it lies over the hair arms it, and the end of that touch squeezes; the
// bottle stays armed for the next two taps, three squeezes in all.
enum class ShampooStep { None = 0, Ready = 1, Dragged = 2, Armed = 3 };

// The tools a tool button or the valve touch leaves selected (None: the shower's, which the
// finger does not drive).
enum class BathTool { None, Shampoo, Towel, Tissue, Cream };

class Bath : public engine::Layer {
public:
    explicit Bath(const BathProfile& petProfile) : profile(petProfile) {}

    // Every picture the bath of that class shows as it opens, with its moods and the pictures
    // its tools put on the hair and the cream mask. Empty for any other class.
    static std::vector<std::string> openingPictures(ScreenClass bath, int32_t levelMaintain);

    bool init() override;
    std::string_view typeName() const override { return screenClassName(profile.screen); }
    engine::StateValue describeState() const override;

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    // Stops every sound effect (a running shower loop included) and page-turns back to the
    // pet selection.
    void keyBackClicked() override;

    // Tool buttons: each stops the sounds, plays the press sound, puts the tools away, and
    // then selects its own tool.
    void Shower_Action();
    void Shampoo_Action();
    void Towel_Action();
    void Cream1_Action();
    void Cream2_Action();
    void Tissue_Action();
    // Navigation buttons: every sound stops, then the target is built and shown at once. A
    // target that is not part of the game yet leaves the bath as it is.
    void HomeAction();
    void SaloonAction();
    void DressupAction();
    // Flips the shared sound flag and the button's picture; the volumes stay.
    void SoundAction();

    // Puts the tools out of sight and brings the live pet and overlays above the canvas.
    void Menu_Position();
    // Resets the shared hair state and dress-up choices for a fresh visit.
    void Reset_All_Data();
    // Redraws the canvas as an opaque snapshot of the bathroom and the pet.
    void clearTexture();
    // One brush stamp at the brush's position: erases canvas alpha under the brush.
    void drawTexture();

    void NormalAnimation();
    void HappyAnimation();
    void SadAnimation();
    void BlowAnimation();

private:
    engine::Vec2 design(engine::Vec2 p) const { return {p.x * sceneScaleX, p.y * sceneScaleY}; }
    engine::Vec2 design(float x, float y) const { return design({x, y}); }
    float meanScale() const { return (sceneScaleX + sceneScaleY) / 2; }
    engine::SpritePtr place(const char* picture, const char* name, engine::Vec2 at, int z);
    std::shared_ptr<engine::MenuItemImage> button(const char* picture, const char* name, engine::Vec2 at, float scaleX,
                                                  void (Bath::*action)());
    void playMood(Mood mood, unsigned* soundId);

    void toolPrologue();
    // Sets the tool modes for one selected tool and clears the others' (the foam hand's too,
    // which goes away).
    void selectTool(BathTool tool);
    // What happens to the shampoo bottle at each event; the one place its steps change.
    enum class ShampooEvent { Picked, PutAway, TouchBegan, FingerMoved, TouchEnded };
    void shampooOn(ShampooEvent event);
    void quietShowerStop();
    void foamClear();
    void showerToggle();
    void creamAction(int kind, const char* mask, const char* hair, bool movesButton, engine::Vec2 pressedAt);
    void leaveTo(ScreenClass target, bool clearsCarriedHairdo);
    // One squeeze of the bottle over the hair: the tilt, the drop, and after the third the hand.
    void squeeze();
    // The re-orders and creamed flag of a stamp, then the stamps themselves in one pass.
    void drawStroke(std::span<const engine::Vec2> stamps);
    engine::Vec2 touchLocation(const std::vector<engine::Touch>& touches) const;

    const BathProfile& profile;

    // Scene state, by the names the game's design gives it; readers outside see it through
    // describeState(), under the same names, and the nodes by their names.
    float sceneScaleX = 1.0f;
    float sceneScaleY = 1.0f;
    engine::Vec2 touchPoint{};
    engine::Vec2 brushPoint{};
    engine::Vec2 lastBrushPoint{};
    int showerOn = 0;
    ShampooStep shampooStep = ShampooStep::None;
    int squeezeCount = 1;  // number of the next squeeze
    int handMode = 0;
    int towelMode = 0;
    int towelRubCount = 0;
    int tissueMode = 0;
    bool creamMode = false;
    int creamKind = 0;  // 1 dirt cream, 2 pimple cream
    int dirtCreamed = 0;
    int pimpleCreamed = 0;
    int dirtRinsed = 0;
    int pimpleRinsed = 0;
    bool happyPending = false;
    bool blowPending = false;
    unsigned normalSoundId = 1000;
    unsigned happySoundId = 1001;
    unsigned sadSoundId = 1002;
    unsigned blowSoundId = 1003;
    unsigned buttonSoundId = 1004;
    unsigned showerSoundId = 1005;
    MoodAnimation moodAnimation;

    // The scene's objects (owned by the node tree).
    engine::SpritePtr bathBackground, shampooBottle, shampooDrop, foamHand, towelSprite, noseDrop, tissueSprite, valve,
        bubbleA, bubbleB, showerSpray, petSprite, hairOverlay, brush, dirtOverlay, pimpleOverlay, creamMask;
    engine::SpritePtr foamPatches[8];  // 1 to 7
    std::shared_ptr<engine::MenuItemImage> homeItem, soundItem, saloonItem, dressupItem, showerItem, shampooItem,
        towelItem, cream1Item, cream2Item, tissueItem;
    std::shared_ptr<engine::Menu> bathMenu;
    engine::RenderTexturePtr paintCanvas;
    engine::AnimationPtr showerAnimation;

    std::vector<engine::Vec2> m_stamps;  // the current move's stamp positions, kept to reuse its memory
};

}  // namespace quimbletoft
