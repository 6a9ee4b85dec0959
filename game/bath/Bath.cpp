/*
 * Runs a bathroom scene in which a pet is showered, shampooed, creamed, towelled and has its nose
 * wiped. init() builds the nodes from the pet's profile; a tool button then parks the tools,
 * selects one mode and prepares its pictures, and the touch handlers act on that mode. Creams work
 * by erasing: clearTexture() copies the scene into paintCanvas, and drawStroke() rubs holes in it
 * that show the cream mask underneath. The creamed flags carry the result to the shower, which
 * turns them into rinsed flags, and Menu_Position() fades what was rinsed.
 */
#include "bath/Bath.h"

#include <algorithm>

#include <engine/actions.h>
#include <engine/audio.h>
#include <engine/director.h>
#include <engine/log.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/Pets.h"
#include "shell/Screen.h"

namespace quimbletoft {
namespace {

constexpr const char* kPressSound = "BtnpressSound.mp3";
constexpr const char* kShowerSound = "Shower.m4a";
constexpr const char* kDryHair = "santa_Dry_Hair_bath_ipad.png";
constexpr const char* kWetHair = "santa_Wet_Hair_bath_ipad.png";
constexpr int kShowerFrameCount = 35;

std::string foamPatchPicture(int k) { return "shampoo_anim" + std::to_string(k) + "_bath_ipad.png"; }
std::string showerFrame(int k) { return "Shower_Animation" + std::to_string(k) + "_ipad.png"; }

// Where Menu_Position parks the tools and where the foam hand waits out of play.
constexpr engine::Vec2 kBottleParked{-100, 334};
constexpr engine::Vec2 kTowelParked{-150, 100};
constexpr engine::Vec2 kTissueParked{1524, 100};
constexpr engine::Vec2 kHandParked{-604, -100};
// Out of reach of the screen: where init() puts the tools before the first Menu_Position(), and
// where an emptied bottle and a finished towel go.
constexpr engine::Vec2 kFarAway{10000, 10000};

// Silences the effects still playing, so quick presses do not pile up. The callers keep the
// returned id in buttonSoundId, with which onTouchesEnded() cuts the sound off when the finger
// lifts.
unsigned playPressSound() {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    return audio.playEffect(kPressSound);
}

void removeUnusedTextures() { engine::Director::instance().textureCache().removeUnusedTextures(); }

bool overlaps(const engine::Node& a, const engine::Node& b) { return a.boundingBox().intersects(b.boundingBox()); }

// Every place the brush's stamps at `stamps` cover, in its parent's coordinates.
engine::Rect strokeBox(const engine::Sprite& brush, std::span<const engine::Vec2> stamps) {
    float x0 = stamps.front().x, x1 = x0, y0 = stamps.front().y, y1 = y0;
    for (engine::Vec2 p : stamps) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The brush's box is taken as an offset from its position, so it does not matter where the
    // brush stands at the moment. Stamps at (100, 100) and (140, 120) with a 40 by 40 box centred
    // on the brush give x 80, y 80, width 80 and height 60.
    const engine::Rect own = brush.boundingBox();
    const engine::Vec2 at = brush.position();
    return {x0 + own.x - at.x, y0 + own.y - at.y, x1 - x0 + own.width, y1 - y0 + own.height};
}

// Whether sibling `a` is drawn after (above) sibling `b`.
bool drawnAbove(const engine::Node& a, const engine::Node& b) {
    // Relies on the children standing in drawing order: whichever of the two turns up first is
    // drawn lower. Both must share a parent; when `b` is not among the children the answer is
    // false.
    for (const auto& child : a.parent()->children()) {
        if (child.get() == &a) return false;
        if (child.get() == &b) return true;
    }
    return false;
}

}  // namespace

// --- Building the scene ---------------------------------------------------------------------

std::vector<std::string> Bath::openingPictures(ScreenClass bath, int32_t /*levelMaintain*/) {
    const BathProfile* found = nullptr;
    for (const PetProfile* pet : kPets)
        if (pet->bath->screen == bath) found = pet->bath;
    if (found == nullptr) return {};
    const BathProfile& p = *found;
    // What init() places, in its order; a test checks that the bath reads no other file.
    std::vector<std::string> names = {"BathroomBg.png",
                                      "level.png",
                                      "bath_soundon.png",
                                      "bath_soundoff.png",
                                      "hairsaloon.png",
                                      "Dressup.png",
                                      "Shower.png",
                                      "Shampoo.png",
                                      "Towel.png",
                                      "cream1.png",
                                      "cream2.png",
                                      "papernapkin.png",
                                      "shampoobotle_bath_ipad.png",
                                      "shamppoodrop_bath_ipad.png",
                                      "hand_bath_ipad.png",
                                      "Hair_Cleaner_bath_ipad.png",
                                      "Noisdrop_bath_ipad.png",
                                      "tissue_move_bath_ipad.png",
                                      "valv_bath_ipad.png",
                                      "bubble_bath_ipad.png"};
    for (int k = 1; k <= kFoamPatchCount; ++k) names.push_back(foamPatchPicture(k));
    for (int k = 1; k <= kShowerFrameCount; ++k) names.push_back(showerFrame(k));
    names.emplace_back(p.petPicture);
    appendMoodPictures(p.screen, names);
    names.insert(names.end(), {kDryHair, kWetHair, p.cream2Hair, "Accesory_Color_Show.png", p.dirtPicture,
                               p.pimplePicture, p.creamMaskPicture, p.cream1Mask, p.cream2Mask});
    return names;
}

engine::SpritePtr Bath::place(const char* picture, const char* name, engine::Vec2 at, int z) {
    return placeSprite(*this, picture, name, design(at), sceneScaleX, sceneScaleY, z);
}

std::shared_ptr<engine::MenuItemImage> Bath::button(const char* picture, const char* name, engine::Vec2 at,
                                                    float scaleX, void (Bath::*action)()) {
    // The item is not added to the layer here; init() collects the items in bathMenu. The handler
    // calls back through `this`, so the item must not be pressed after the layer is gone.
    return imageButton(picture, name, design(at), scaleX, sceneScaleY, [this, action] { (this->*action)(); });
}

bool Bath::init() {
    if (!Layer::init()) return false;

    demoClass::Promotion_HideMoreButton();
    if (profile.popupBeforeLayout) demoClass::Promotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);

    shampooStep = ShampooStep::None;
    showerOn = handMode = towelMode = towelRubCount = tissueMode = 0;
    // Starts at 1 because it names the squeeze that comes next, not the number done.
    squeezeCount = 1;
    creamMode = false;
    creamKind = dirtCreamed = pimpleCreamed = dirtRinsed = pimpleRinsed = 0;
    happyPending = blowPending = false;
    normalSoundId = 1000;
    happySoundId = 1001;
    sadSoundId = 1002;
    blowSoundId = 1003;
    buttonSoundId = 1004;
    showerSoundId = 1005;
    touchPoint = brushPoint = lastBrushPoint = {};

    setTouchEnabled(true);

    const engine::Size winSize = engine::Director::instance().winSize();
    // The layout is made for 1024 by 768 and stretched on each axis by itself: a window of 1280 by
    // 768 gives 1.25 and 1. Reset_All_Data() copies both scales, so they must be set before it
    // runs.
    sceneScaleX = winSize.width / 1024.0f;
    sceneScaleY = winSize.height / 768.0f;
    const float mean = meanScale();

    bathBackground = placeSprite(*this, "BathroomBg.png", "bathBackground", {winSize.width / 2, winSize.height / 2},
                                 sceneScaleX, sceneScaleY, 0);

    const float narrow = 0.8f * sceneScaleX;
    homeItem = button("level.png", "homeItem", {-455, 320}, narrow, &Bath::HomeAction);
    // Far outside the window, so a finger does not reach it, yet it is a full menu item whose
    // picture follows sound_On_Off.
    soundItem = button("bath_soundon.png", "soundItem", {100000000, 100000000}, sceneScaleX, &Bath::SoundAction);
    saloonItem = button("hairsaloon.png", "saloonItem", {340, 320}, narrow, &Bath::SaloonAction);
    dressupItem = button("Dressup.png", "dressupItem", {455, 320}, narrow, &Bath::DressupAction);
    showerItem = button("Shower.png", "showerItem", {-470, 150}, sceneScaleX, &Bath::Shower_Action);
    shampooItem = button("Shampoo.png", "shampooItem", profile.shampooItemAt, sceneScaleX, &Bath::Shampoo_Action);
    towelItem = button("Towel.png", "towelItem", profile.towelItemAt, sceneScaleX, &Bath::Towel_Action);
    cream1Item = button("cream1.png", "cream1Item", profile.cream1ItemAt, sceneScaleX, &Bath::Cream1_Action);
    cream2Item = button("cream2.png", "cream2Item", profile.cream2ItemAt, sceneScaleX, &Bath::Cream2_Action);
    tissueItem = button("papernapkin.png", "tissueItem", profile.tissueItemAt, sceneScaleX, &Bath::Tissue_Action);
    bathMenu = engine::Menu::create({homeItem, soundItem, saloonItem, dressupItem, showerItem, shampooItem, towelItem,
                                     cream1Item, cream2Item, tissueItem});
    bathMenu->setName("bathMenu");
    addChild(bathMenu, 5);

    shampooBottle = place("shampoobotle_bath_ipad.png", "shampooBottle", kFarAway, 7);
    shampooDrop = place("shamppoodrop_bath_ipad.png", "shampooDrop", {50, 334}, 7);
    shampooDrop->setScale(0.0f);
    foamHand = place("hand_bath_ipad.png", "foamHand", kFarAway, 11);
    towelSprite = place("Hair_Cleaner_bath_ipad.png", "towelSprite", kFarAway, 10);
    noseDrop = place("Noisdrop_bath_ipad.png", "noseDrop", profile.noseDropAt, 10);
    noseDrop->setScale(0.0f);
    tissueSprite = place("tissue_move_bath_ipad.png", "tissueSprite", kFarAway, 10);
    valve = place("valv_bath_ipad.png", "valve", {160, 481}, 5);
    valve->setRotation(0.0f);

    bubbleA = place("bubble_bath_ipad.png", "bubbleA", {245, 250}, 10);
    // One round lasts 6 + 2 + 3 = 11 seconds. The bubble has shrunk to nothing before it jumps
    // back, so the jump is not seen. The other bubble takes 4 + 3 + 2 = 9 seconds, which keeps the
    // two out of step.
    bubbleA->runAction(
        engine::repeatForever(engine::sequence({engine::moveTo(6, design(245, 10)), engine::scaleTo(2, 0.0f),
                                                engine::moveTo(0.0001, design(245, 250)), engine::scaleTo(3, mean)})));
    bubbleB = place("bubble_bath_ipad.png", "bubbleB", {850, 330}, 10);
    bubbleB->runAction(
        engine::repeatForever(engine::sequence({engine::moveTo(4, design(850, 10)), engine::scaleTo(3, 0.0f),
                                                engine::moveTo(0.0001, design(850, 330)), engine::scaleTo(2, mean)})));

    for (int k = 1; k <= kFoamPatchCount; ++k) {
        const std::string picture = foamPatchPicture(k);
        const std::string name = memberName("foamPatches", k);
        // Patches count from 1 like their files, the table of places from 0.
        foamPatches[k] = place(picture.c_str(), name.c_str(), kFoamPatchAt[k - 1], 10);
        foamPatches[k]->setOpacity(0);
    }

    showerSpray = place("Shower_Animation1_ipad.png", "showerSpray", {593, 450}, 10);
    showerSpray->setVisible(false);

    petSprite = place(profile.petPicture, "petSprite", profile.petAt, 0);
    NormalAnimation();
    hairOverlay = place(kDryHair, "hairOverlay", profile.hairOverlayAt, 0);
    brush = place("Accesory_Color_Show.png", "brush", {100000, 100000}, -1);
    // Zero and one minus source alpha: the brush adds no colour and only weakens what is there.
    // Where its alpha is 0.25, three quarters of the canvas's value stay.
    brush->setBlendFunc({engine::BlendFactor::Zero, engine::BlendFactor::OneMinusSrcAlpha});
    dirtOverlay = place(profile.dirtPicture, "dirtOverlay", profile.dirtAt, 2);
    pimpleOverlay = place(profile.pimplePicture, "pimpleOverlay", profile.pimpleAt, 2);
    creamMask = place(profile.creamMaskPicture, "creamMask", profile.creamMaskAt, 0);

    paintCanvas = engine::RenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
    paintCanvas->setName("paintCanvas");
    paintCanvas->setPosition(design(512, 384));
    paintCanvas->setBlendFunc({engine::BlendFactor::SrcAlpha, engine::BlendFactor::OneMinusSrcAlpha});
    // Added at z 0 after the pet, the hair and the cream mask, which puts the canvas over them
    // until Menu_Position() first sorts the layers. The first snapshot therefore includes the
    // hair.
    addChild(paintCanvas, 0);

    showerAnimation = engine::Animation::create();
    showerAnimation->setDelayPerUnit(0.1f);
    for (int k = 1; k <= kShowerFrameCount; ++k) showerAnimation->addSpriteFrameWithFileName(showerFrame(k));
    // The spray loops from the start, 35 frames of 0.1 s or 3.5 s a round; the shower merely shows
    // or hides it.
    showerSpray->runAction(engine::repeatForever(engine::animate(showerAnimation)));

    soundItem->setNormalImage(sound_On_Off == 1 ? "bath_soundon.png" : "bath_soundoff.png");

    auto& audio = engine::audio();
    for (const char* sound :
         {kPressSound, kShowerSound, "Normal_cat.mp3", "Happy_cat.mp3", "Sad_cat.mp3", "Blow_cat.mp3"})
        audio.preloadEffect(sound);

    // Must come after the canvas and the nodes it copies have been made.
    clearTexture();
    if (!profile.popupBeforeLayout) demoClass::Promotion_ShowHomeScreenPopup(false);
    Reset_All_Data();
    GoogleAnalytics::sendScreen(std::string(screenRow(profile.screen).analyticsName));
    return true;
}

void Bath::Reset_All_Data() {
    for (int i = 0; i < kHairStrandCount; ++i) {
        Character_HairStyle[i] = 0;
        Character_HairColor[i] = 0;
        Character_HairRotate[i] = 0.0f;
        Character_HairScaleX[i] = sceneScaleX;
        Character_HairScaleY[i] = sceneScaleY;
    }
    cat_dressup_background = 1;
    cat_dressup_dress = 0;
    cat_dressup_sunglass = 0;
    cat_dressup_toy = 0;
    cat_dressup_scaf = 0;
    cat_dressup_hat = 0;
    cat_dressup_shoes = 0;
}

// --- Moods ----------------------------------------------------------------------------------

void Bath::playMood(Mood mood, unsigned* soundId) {
    // A pet without a row for this mood keeps its present picture and sound id. The qualified name
    // is needed because the member function hides the free one.
    if (const MoodRow* row = findMood(profile.screen, mood))
        quimbletoft::playMood(*row, *petSprite, moodAnimation, soundId);
}

void Bath::NormalAnimation() { playMood(Mood::Normal, &normalSoundId); }
void Bath::HappyAnimation() { playMood(Mood::Happy, &happySoundId); }
void Bath::SadAnimation() { playMood(Mood::Sad, &sadSoundId); }
void Bath::BlowAnimation() { playMood(Mood::Blow, &blowSoundId); }

// --- Tool buttons ---------------------------------------------------------------------------

void Bath::Menu_Position() {
    // A tool that is still coming in (pressed within half a second of the next one) would land
    // in the middle of the bath after being parked: its move stops first, and a bottle caught
    // mid-squeeze is set upright for the next time it comes.
    for (engine::Sprite* tool : {shampooBottle.get(), towelSprite.get(), tissueSprite.get(), foamHand.get()})
        tool->stopAllActions();
    shampooBottle->setRotation(0.0f);
    shampooBottle->setPosition(design(kBottleParked));
    towelSprite->setPosition(design(kTowelParked));
    tissueSprite->setPosition(design(kTissueParked));
    foamHand->setPosition(design(kHandParked));

    // Resting order, back to front: canvas and cream mask (1), pet and blemishes (2), hair (4).
    // The live pet covers both the canvas and the mask until the first stroke turns the order
    // round in drawStroke().
    reorderChild(petSprite.get(), 2);
    reorderChild(hairOverlay.get(), 4);
    reorderChild(creamMask.get(), 1);
    // Cream and then shower set both flags, and the next tool press starts the fade. A tool that
    // clears the creamed flag must do so after this has run, or the dirt would stay in view.
    if (dirtCreamed == 1 && dirtRinsed == 1) {
        dirtOverlay->runAction(engine::fadeTo(0.5, 0));
    } else {
        reorderChild(dirtOverlay.get(), 2);
    }
    if (pimpleCreamed == 1 && pimpleRinsed == 1) {
        pimpleOverlay->runAction(engine::fadeTo(0.5, 0));
    } else {
        reorderChild(pimpleOverlay.get(), 2);
    }
    reorderChild(paintCanvas.get(), 1);
}

// Parks the previous tool, so a handler has to place its own tool after calling this.
void Bath::toolPrologue() {
    buttonSoundId = playPressSound();
    removeUnusedTextures();
    Menu_Position();
}

// Leaves at most one mode on: picking the towel sets towelMode and clears shampoo, hand, tissue
// and cream, and None clears them all. creamKind keeps its last value; creamMode decides whether a
// move paints.
void Bath::selectTool(BathTool tool) {
    shampooOn(tool == BathTool::Shampoo ? ShampooEvent::Picked : ShampooEvent::PutAway);
    towelMode = tool == BathTool::Towel ? 1 : 0;
    handMode = 0;
    tissueMode = tool == BathTool::Tissue ? 1 : 0;
    creamMode = tool == BathTool::Cream;
    foamHand->setPosition(design(kHandParked));
}

// Turns the shower off on behalf of another tool: unlike showerToggle() it plays no mood, rinses
// nothing and leaves the hair's picture and the foam to the caller. Does nothing while the shower
// is off, so the valve is not turned back twice.
void Bath::quietShowerStop() {
    if (showerOn != 1) return;
    engine::audio().stopAllEffects();
    valve->runAction(engine::rotateBy(0.5, -180.0f));
    showerOn = 0;
    showerSpray->setVisible(false);
}

void Bath::foamClear() {
    for (int k = 1; k <= kFoamPatchCount; ++k) foamPatches[k]->setOpacity(0);
}

void Bath::showerToggle() {
    valve->stopAllActions();
    auto& audio = engine::audio();
    if (showerOn == 0) {
        audio.stopAllEffects();
        showerSoundId = audio.playEffect(kShowerSound, true);
        valve->runAction(engine::rotateBy(0.5, 180.0f));
        showerOn = 1;
        showerSpray->setVisible(true);
        hairOverlay->setPicture(kWetHair);
    } else {
        audio.stopAllEffects();
        valve->runAction(engine::rotateBy(0.5, -180.0f));
        showerOn = 0;
        showerSpray->setVisible(false);
        foamClear();
        // The mood running on the pet is stopped first, so that two animations do not set its
        // picture in turn.
        petSprite->stopAllActions();
        SadAnimation();
    }
    // Turning the valve either way rinses. With cream 1 rubbed in, dirtCreamed is 1, so dirtRinsed
    // becomes 1 and the snapshot below already leaves the dirt out.
    if (dirtCreamed == 1) dirtRinsed = 1;
    if (pimpleCreamed == 1) pimpleRinsed = 1;
    // The plain picture goes in before clearTexture(), so the snapshot does not keep a frame of
    // the mood.
    petSprite->setPicture(profile.petPicture);
    clearTexture();
}

void Bath::Shower_Action() {
    toolPrologue();
    showerItem->setPosition(design(-470, 150));
    // The creamed flags are kept here, since showerToggle() turns them into rinsed ones; shampoo,
    // towel and tissue clear them instead.
    selectTool(BathTool::None);
    showerToggle();
}

void Bath::Shampoo_Action() {
    toolPrologue();
    shampooItem->setPosition(design(-470, -50));
    selectTool(BathTool::Shampoo);
    // Cream that was not showered off before this press no longer counts: a later shower will not
    // rinse it unless it is rubbed in again.
    dirtCreamed = pimpleCreamed = 0;
    quietShowerStop();
    foamClear();
    shampooBottle->setPosition(design(150, 334));
    shampooBottle->runAction(engine::moveTo(0.5, design(150, 334)));
    hairOverlay->setPicture(kDryHair);
    clearTexture();
}

void Bath::Towel_Action() {
    toolPrologue();
    towelItem->setPosition(design(-470, -270));
    selectTool(BathTool::Towel);
    dirtCreamed = pimpleCreamed = 0;
    // Set at each pick and cleared when the rub is finished, so one towelling plays the happy mood
    // once.
    happyPending = true;
    quietShowerStop();
    foamClear();
    towelSprite->runAction(engine::moveTo(0.5, design(210, 350)));
}

// Shared by both creams. `kind` goes into creamKind, from which drawStroke() tells what was
// treated: 1 marks the dirt, 2 the pimples.
void Bath::creamAction(int kind, const char* mask, const char* hair, bool movesButton, engine::Vec2 pressedAt) {
    toolPrologue();
    if (movesButton) (kind == 1 ? cream1Item : cream2Item)->setPosition(design(pressedAt));
    selectTool(BathTool::Cream);
    creamKind = kind;
    quietShowerStop();
    foamClear();
    creamMask->setPicture(mask);
    hairOverlay->setPicture(hair);
    // The fresh snapshot closes the holes rubbed with the previous cream. The pet's actions stop
    // in the same call, so the live pet and its copy on the canvas keep the same pose.
    clearTexture();
    petSprite->stopAllActions();
}

void Bath::Cream1_Action() {
    creamAction(1, profile.cream1Mask, kDryHair, profile.creamAndTissueButtonsMove, profile.cream1PressedAt);
}

void Bath::Cream2_Action() {
    creamAction(2, profile.cream2Mask, profile.cream2Hair, profile.creamAndTissueButtonsMove, profile.cream2PressedAt);
}

void Bath::Tissue_Action() {
    toolPrologue();
    if (profile.creamAndTissueButtonsMove) tissueItem->setPosition(design(profile.tissuePressedAt));
    selectTool(BathTool::Tissue);
    dirtCreamed = pimpleCreamed = 0;
    quietShowerStop();
    foamClear();
    tissueSprite->runAction(engine::moveTo(0.5, design(profile.tissueTarget)));
    // The drop takes half a second to grow to half of meanScale() and another half to slide to its
    // target. Once its scale is above 0, onTouchesMoved() can wipe it.
    noseDrop->runAction(
        engine::sequence({engine::scaleTo(0.5, meanScale() / 2), engine::moveTo(0.5, design(profile.noseDropTarget))}));
    petSprite->stopAllActions();
    SadAnimation();
}

// --- Navigation -----------------------------------------------------------------------------

void Bath::leaveTo(ScreenClass target, bool clearsCarriedHairdo) {
    // The flag is set for the saloon and the dress-up. Going home leaves Level_Maintain as it is,
    // and so does a switchTo() that returns false.
    buttonPressSound(buttonSoundId);
    // The target reads Level_Maintain while it is built; it is cleared only once the bath is left.
    if (switchTo(target) && clearsCarriedHairdo) Level_Maintain = 0;
}

void Bath::HomeAction() { leaveTo(ScreenClass::level_sel, false); }
void Bath::SaloonAction() { leaveTo(profile.saloonTarget, true); }
void Bath::DressupAction() { leaveTo(profile.dressupTarget, true); }

void Bath::SoundAction() {
    buttonSoundId = playPressSound();
    removeUnusedTextures();
    if (sound_On_Off != 0) {
        sound_On_Off = 0;
        soundItem->setNormalImage("bath_soundoff.png");
    } else {
        soundItem->setNormalImage("bath_soundon.png");
        sound_On_Off = 1;
    }
}

void Bath::keyBackClicked() {
    // Leaving must not leave the shower running on the pet selection, where nothing stops it.
    engine::audio().stopAllEffects();
    pageTurnTo(ScreenClass::level_sel);
}

// --- The paint canvas -----------------------------------------------------------------------

// The snapshot holds what the canvas covers, so that outside the rubbed places it shows the
// scene under it: the bathroom, the pet (frozen while a cream is rubbed) and the dirt and
// pimples the shower has not rinsed away (a rinsed overlay fades at the next tool press, for
// good; one that is only creamed stays and must not vanish while the canvas lies over it).
// The hair goes in only while it lies under the canvas (until the tools are first put away):
// drawn under its live self as well, its soft edges would darken.
void Bath::clearTexture() {
    removeUnusedTextures();
    // Alpha starts at 1 over the whole canvas, so it hides what lies below until a stroke lowers
    // it. The nodes then go in back to front, as later ones cover earlier ones.
    paintCanvas->beginWithClear({0.0f, 0.0f, 0.0f, 1.0f});
    paintCanvas->drawNode(*bathBackground);
    paintCanvas->drawNode(*petSprite);
    if (dirtRinsed != 1) paintCanvas->drawNode(*dirtOverlay);
    if (pimpleRinsed != 1) paintCanvas->drawNode(*pimpleOverlay);
    if (!drawnAbove(*hairOverlay, *paintCanvas)) paintCanvas->drawNode(*hairOverlay);
    paintCanvas->end();
    // Elsewhere the canvas holds only the bathroom, the very picture under it: it is drawn only
    // over what the snapshot holds besides it and what can lie under it (the cream mask),
    // and over the places a stroke erases (drawStroke).
    const engine::Rect covered[] = {petSprite->boundingBox(), hairOverlay->boundingBox(), dirtOverlay->boundingBox(),
                                    pimpleOverlay->boundingBox(), creamMask->boundingBox()};
    paintCanvas->showOnly(covered);
}

void Bath::drawTexture() {
    const engine::Vec2 at = brush->position();
    drawStroke(std::span<const engine::Vec2>(&at, 1));
}

void Bath::drawStroke(std::span<const engine::Vec2> stamps) {
    if (stamps.empty()) return;
    // Every stamp makes the same six re-orders: done once, they leave the same order.
    reorderChild(petSprite.get(), 1);
    reorderChild(creamMask.get(), 2);
    reorderChild(dirtOverlay.get(), 2);
    reorderChild(pimpleOverlay.get(), 2);
    // The canvas goes over the pet (1) and over the mask and blemishes (2), so a hole in it shows
    // those; the hair (4) stays on top.
    reorderChild(paintCanvas.get(), 3);
    reorderChild(hairOverlay.get(), 4);
    // One stroke is enough to mark the dirt or the pimples as creamed; how much of them it covers
    // is not measured.
    if (creamKind == 1) {
        dirtCreamed = 1;
    } else if (creamKind == 2) {
        pimpleCreamed = 1;
    }
    // Canvas alpha times (1 - brush alpha) under every stamp, colour untouched: the pixels of
    // drawing the brush once per stamp with its blend factors, in one pass.
    paintCanvas->begin();
    // With colour writes off, the pass changes alpha alone. A pixel at alpha 1 under brush alpha
    // 0.5 goes to 0.5 with one stamp and to 0.25 with two. The mask is put back before end(), so
    // the next snapshot draws in colour again.
    paintCanvas->setColorMask({false, false, false, true});
    paintCanvas->eraseAlongStroke(*brush, stamps);
    paintCanvas->setColorMask({});
    paintCanvas->end();
    paintCanvas->showAlso(strokeBox(*brush, stamps));
}

// --- Touches --------------------------------------------------------------------------------

// The finger in the layer's own coordinates, where the valve, the tools and the brush live: a
// touch on the drawn valve hits it and a dragged tool sits under the finger also while the
// scene is squeezed around the banner.
engine::Vec2 Bath::touchLocation(const std::vector<engine::Touch>& touches) const {
    return convertToNodeSpace(touches.front().location);
}

void Bath::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    brush->setPosition(touchPoint);
    // The stroke starts where the finger lands; otherwise the first move would paint a line from
    // the end of the last stroke.
    lastBrushPoint = brushPoint = brush->position();

    if (valve->boundingBox().containsPoint(touchPoint)) {
        buttonSoundId = playPressSound();
        removeUnusedTextures();
        Menu_Position();
        showerItem->setPosition(design(-480, 150));
        // The same path as Shower_Action(), so a touch on the valve also puts a held tool away.
        // shampooOn() below then finds no bottle in use.
        selectTool(BathTool::None);
        showerToggle();
    }
    shampooOn(ShampooEvent::TouchBegan);
}

void Bath::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);

    if (handMode == 1) {
        foamHand->setPosition(touchPoint);
        for (int k = 1; k <= kFoamPatchCount; ++k) {
            engine::Sprite& patch = *foamPatches[k];
            // One step of 255 per move event: a patch goes from clear to full foam after 255 moves
            // with the hand over it. The check keeps the value from passing 255.
            if (overlaps(*foamHand, patch) && patch.opacity() != 255) patch.setOpacity(patch.opacity() + 1);
            // blowPending is set by the third squeeze and cleared here, so the pet blows once per
            // shampooing, at the first move of the hand over it while a patch is not yet full.
            if (overlaps(*foamHand, *petSprite) && patch.opacity() != 255 && blowPending) {
                blowPending = false;
                petSprite->stopAllActions();
                BlowAnimation();
            }
        }
    }

    shampooOn(ShampooEvent::FingerMoved);

    if (tissueMode == 1) {
        tissueSprite->setPosition(touchPoint);
        if (overlaps(*tissueSprite, *noseDrop)) {
            const float scale = noseDrop->scale();
            if (scale > 0.0f) {
                // With meanScale() at 1 and the drop grown to 0.5, a move over it takes off 0.003:
                // after 167 moves the scale is about -0.001, and the next move takes the branch
                // below, which puts the drop back and the tissue away. At a scale of exactly 0 no
                // drop is out and neither branch runs.
                noseDrop->setScale(static_cast<float>(static_cast<double>(scale) * meanScale() - 0.003));
            } else if (scale < 0.0f) {
                noseDrop->setScale(0.0f);
                noseDrop->runAction(engine::moveTo(0.001, design(profile.noseDropAt)));
                tissueSprite->setPosition(design(1524, 250));
                tissueMode = 0;
                petSprite->stopAllActions();
                NormalAnimation();
            }
        }
    }

    if (towelMode == 1) {
        towelSprite->setPosition(touchPoint);
        // Moves over the pet are counted in the branch below. The 201st brings the count past 200,
        // and the next move over the hair finishes the drying. Until then a towel over the hair is
        // counted too, if it touches the pet as well.
        if (overlaps(*towelSprite, *hairOverlay) && towelRubCount > 200) {
            petSprite->setPicture(profile.petPicture);
            hairOverlay->setPicture(kDryHair);
            towelRubCount = 0;
            towelMode = 0;
            towelSprite->setPosition(design(kFarAway));
            clearTexture();
            if (happyPending) {
                happyPending = false;
                petSprite->stopAllActions();
                HappyAnimation();
            }
        } else if (overlaps(*towelSprite, *petSprite)) {
            ++towelRubCount;
        }
    }

    brushPoint = touchPoint;
    // Moves of 1 unit or less add up, since lastBrushPoint stays put: with steps of 0.4 in one
    // direction, the third makes 1.2 and paints.
    const float d = lastBrushPoint.distance(brushPoint);
    if (d > 1.0f && creamMode) {
        m_stamps.clear();
        engine::appendStampPositions(lastBrushPoint, brushPoint, paintCanvas->stampReach(*brush), m_stamps);
        drawStroke(m_stamps);
        brush->setPosition(brushPoint);
        lastBrushPoint = brushPoint;
    }
}

void Bath::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    touchPoint = touchLocation(touches);
    engine::log("Ended --->  X : %f  Y : %f", static_cast<double>(touchPoint.x), static_cast<double>(touchPoint.y));

    // The press sound ends when the finger lifts; a mood's sound plays out (the sad sound of a
    // valve touch lasted three frames when the lift stopped it), and the shower loop goes on.
    engine::audio().stopEffect(buttonSoundId);

    shampooOn(ShampooEvent::TouchEnded);
}

// The bottle goes through Ready, Dragged and Armed. Picking it makes it Ready, a move makes it
// Dragged, a touch that begins with the bottle over the hair arms it, and lifting that finger
// squeezes. So the lift that ends the first drag does not squeeze; it takes a tap after it.
void Bath::shampooOn(ShampooEvent event) {
    switch (event) {
        case ShampooEvent::Picked: shampooStep = ShampooStep::Ready; return;
        case ShampooEvent::PutAway: shampooStep = ShampooStep::None; return;
        case ShampooEvent::FingerMoved:
            // The bottle jumps to the finger wherever the drag started.
            if (shampooStep == ShampooStep::Ready || shampooStep == ShampooStep::Dragged) {
                shampooBottle->setPosition(touchPoint);
                shampooStep = ShampooStep::Dragged;
            }
            // An armed bottle stays put, so a finger that slips during the tap does not carry it
            // off the hair.
            return;
        case ShampooEvent::TouchBegan:
            // The bottle's place counts here, not the finger's: the tap may land beside it.
            if (shampooStep == ShampooStep::Dragged && overlaps(*shampooBottle, *hairOverlay))
                shampooStep = ShampooStep::Armed;
            return;
        case ShampooEvent::TouchEnded:
            if (overlaps(*shampooBottle, *hairOverlay) && shampooStep == ShampooStep::Armed) {
                // Read before squeeze(), which sets the count back to 1 on the third.
                const bool last = squeezeCount == 3;
                squeeze();
                // After the third squeeze the hand takes over. After the others the bottle stays
                // armed over the hair, so the next tap squeezes again without a drag first.
                shampooStep = last ? ShampooStep::None : ShampooStep::Armed;
            }
            return;
    }
}

void Bath::squeeze() {
    buttonSoundId = playPressSound();
    const engine::Vec2 b = shampooBottle->position();
    const bool last = squeezeCount == 3;
    std::vector<engine::FiniteActionPtr> tilt = {engine::moveTo(0.01, b), engine::rotateTo(0.3, 45.0f),
                                                 engine::rotateTo(0.3, 0.0f)};
    if (last) tilt.push_back(engine::moveTo(3, design(kFarAway)));
    shampooBottle->runAction(engine::sequence(std::move(tilt)));

    // squeezeCount runs 1, 2, 3 and back to 1. The third squeeze brings the foam hand in and lets
    // onTouchesMoved() spread foam; the first two keep the hand parked.
    if (last) {
        handMode = 1;
        squeezeCount = 1;
        blowPending = true;
        foamHand->setPosition(design(604, 675));
    } else {
        ++squeezeCount;
        handMode = 0;
        foamHand->setPosition(design(kHandParked));
    }

    // Both points are measured from the bottle: with the bottle at (200, 300) the drop falls from
    // (274, 320) to (274, 280). It travels to the upper point while still shrunk to nothing, and
    // ends at nearly scale 0, so the trip for the next squeeze is unseen too.
    const engine::Vec2 nozzleUp{b.x + 74, b.y + 20}, nozzleDown{b.x + 74, b.y - 20};
    shampooDrop->runAction(engine::sequence({engine::moveTo(0.3, nozzleUp), engine::scaleTo(0.001, meanScale() / 2),
                                             engine::moveTo(0.3, nozzleDown), engine::scaleTo(0.3, 0.00000001f),
                                             engine::moveTo(0.0001, nozzleUp)}));
}

// --- Dumps ----------------------------------------------------------------------------------

engine::StateValue Bath::describeState() const {
    engine::StateValue state = engine::StateValue::object();
    QT_STATE(state, sceneScaleX);
    QT_STATE(state, sceneScaleY);
    QT_STATE(state, touchPoint);
    QT_STATE(state, brushPoint);
    QT_STATE(state, lastBrushPoint);
    QT_STATE(state, showerOn);
    // The step is stored as its enumerator's number, so changing the order of ShampooStep changes
    // the dumps.
    state.set("shampooStep", engine::StateValue(static_cast<int>(shampooStep)));
    QT_STATE(state, squeezeCount);
    QT_STATE(state, handMode);
    QT_STATE(state, towelMode);
    QT_STATE(state, towelRubCount);
    QT_STATE(state, tissueMode);
    QT_STATE(state, creamMode);
    QT_STATE(state, creamKind);
    QT_STATE(state, dirtCreamed);
    QT_STATE(state, pimpleCreamed);
    QT_STATE(state, dirtRinsed);
    QT_STATE(state, pimpleRinsed);
    QT_STATE(state, happyPending);
    QT_STATE(state, blowPending);
    QT_STATE(state, normalSoundId);
    QT_STATE(state, happySoundId);
    QT_STATE(state, sadSoundId);
    QT_STATE(state, blowSoundId);
    QT_STATE(state, buttonSoundId);
    QT_STATE(state, showerSoundId);
    state.set("moodAnimation", describeMoodAnimation(moodAnimation));
    return state;
}

}  // namespace quimbletoft
