/*
 * Offers the pets for selection: init builds on the shared front screen, adds the back sprite and
 * starts the timers, and onTouchesBegan turns a touch into a move to the main menu or to a bath.
 * The hit test walks petSprites and kPets with one index, so both have to keep the same order. The
 * bath screen comes from the pet's profile, so no pet is named here.
 */
#include "frontend/level_sel.h"

#include <string>

#include <engine/actions.h>
#include <engine/audio.h>
#include <engine/director.h>
#include <engine/log.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/Screen.h"
#include "shell/Screens.h"

namespace {

// Leaf 4 drifts sideways: from x 580 on its first fall, from x 504 on every later one.
constexpr std::array<quimbletoft::LeafPath, quimbletoft::kLeafCount> kLeaves = {{
    {{124, 683}, {124, 1}, {124, 683}},
    {{439, 832}, {439, 1}, {439, 832}},
    {{986, 740}, {986, 1}, {986, 740}},
    {{580, 1026}, {540, 1}, {504, 1026}},
}};

// Shared by openingPictures and init, so the name listed and the one placed cannot differ.
constexpr const char* kBackground = "BG_level.png";

}  // namespace

level_sel::level_sel() : FrontScreen(kLeaves) {}

engine::ScenePtr level_sel::scene() { return quimbletoft::sceneWith<level_sel>(); }

std::shared_ptr<level_sel> level_sel::create() { return quimbletoft::createLayer<level_sel>(); }

std::vector<std::string> level_sel::openingPictures(quimbletoft::ScreenClass /*screen*/, int32_t /*levelMaintain*/) {
    std::vector<std::string> names;
    appendPictures(kBackground, names);
    names.insert(names.end(), {"back.png"});
    return names;
}

bool level_sel::init() {
    if (!Layer::init()) return false;

    setKeypadEnabled(true);
    demoClass::Promotion_ShowMoreButton();
    faceToggle = 1;
    setTouchEnabled(true);

    readWindow();
    placeBackgroundAndPets(kBackground);
    backSprite = place("back.png", "backSprite", design(910, 690));
    // Replaces the scale that place has set: on a 1280 wide window scale_x is 1.25, and the back
    // sprite gets 0.8 * 1.25 = 1.0 across.
    backSprite->setScale(0.8f * scale_x, scale_y);
    placeLeaves();

    // With the sound switched off, the music is left in whatever state it is.
    if (sound_On_Off != 0) engine::audio().resumeBackgroundMusic();

    demoClass::Promotion_ShowHomeScreenPopup(false);

    startFacesAndLeaves();

    GoogleAnalytics::sendScreen(std::string(quimbletoft::screenRow(quimbletoft::ScreenClass::level_sel).analyticsName));
    return true;
}

void level_sel::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    storeLayerLocation(touches);
    engine::log("X:%f,Y:%f", static_cast<double>(location.x), static_cast<double>(location.y));

    // Independent tests, in this order: a touch inside several boxes asks for each move.
    if (backSprite->boundingBox().containsPoint(location)) call_home();
    for (size_t p = 0; p < quimbletoft::kPetCount; ++p)
        if (petSprites[p]->boundingBox().containsPoint(location)) openBath(*quimbletoft::kPets[p]);
}

void level_sel::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    storeLayerLocation(touches);
}

void level_sel::onTouchesEnded(const std::vector<engine::Touch>& /*touches*/) {}

void level_sel::keyBackClicked() { quimbletoft::pageTurnTo(quimbletoft::ScreenClass::HelloWorld); }

void level_sel::call_home() {
    // Without the timers no new fall or face swap starts during the page turn.
    unscheduleAllTimers();
    quimbletoft::pageTurnTo(quimbletoft::ScreenClass::HelloWorld);
}

// Every profile in kPets needs a bath, since the pointer is followed without a check.
void level_sel::openBath(const quimbletoft::PetProfile& pet) {
    demoClass::Promotion_HideMoreButton();
    quimbletoft::pageTurnTo(pet.bath->screen);
}
