#include "frontend/level_sel.h"

#include <string>

#include <engine/actions.h>
#include <engine/audio.h>
#include <engine/director.h>
#include <engine/log.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "frontend/HelloWorld.h"
#include "frontend/PetFaces.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/Screen.h"
#include "shell/Screens.h"

namespace {

// Leaf 4 drifts sideways: from x 580 on its first fall, from x 504 on every later one.
constexpr quimbletoft::LeafPath kLeaves[4] = {
    {{124, 683}, {124, 1}, {124, 683}},
    {{439, 832}, {439, 1}, {439, 832}},
    {{986, 740}, {986, 1}, {986, 740}},
    {{580, 1026}, {540, 1}, {504, 1026}},
};

}  // namespace

engine::ScenePtr level_sel::scene() { return quimbletoft::sceneWith<level_sel>(); }

std::shared_ptr<level_sel> level_sel::create() { return quimbletoft::createLayer<level_sel>(); }

bool level_sel::init() {
    if (!Layer::init()) return false;

    setKeypadEnabled(true);
    demoClass::Promotion_ShowMoreButton();
    faceToggle = 1;
    setTouchEnabled(true);

    winSize = engine::Director::instance().winSize();
    scale_x = winSize.width / 1024.0f;
    scale_y = winSize.height / 768.0f;

    auto place = [this](const char* picture, const char* name, engine::Vec2 at) {
        return quimbletoft::placeSprite(*this, picture, name, at, scale_x, scale_y);
    };
    bgSprite = place("BG_level.png", "bgSprite", {winSize.width / 2, winSize.height / 2});
    pandaSprite = place("panda1.png", "pandaSprite", design(327, 440));
    penguinSprite = place("penguin1.png", "penguinSprite", design(710, 420));
    backSprite = place("back.png", "backSprite", design(910, 690));
    backSprite->setScale(0.8f * scale_x, scale_y);
    for (int k = 0; k < 4; ++k) {
        const std::string name = "leaf" + std::to_string(k + 1);
        leaf[k] = place("leaf.png", name.c_str(), design(kLeaves[k].start.x, kLeaves[k].start.y));
    }

    if (sound_On_Off != 0) engine::audio().resumeBackgroundMusic();

    demoClass::Promotion_ShowHomeScreenPopup(false);

    schedule("faceMethod", 1.0f, [this](float) { faceMethod(); });
    MyMethod();
    schedule("MyMethod", quimbletoft::kLeafFallSeconds, [this](float) { MyMethod(); });

    GoogleAnalytics::sendScreen("Quimbletoft_level_sel");
    return true;
}

void level_sel::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    location = engine::Director::instance().convertToGL(touches.front().locationInView);
    engine::log("X:%f,Y:%f", static_cast<double>(location.x), static_cast<double>(location.y));

    // Independent tests, in this order: a touch inside several boxes asks for each move.
    if (backSprite->boundingBox().containsPoint(location)) call_home();
    if (pandaSprite->boundingBox().containsPoint(location)) openPandaBath();
    if (penguinSprite->boundingBox().containsPoint(location)) openPenguinBath();
}

void level_sel::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    location = engine::Director::instance().convertToGL(touches.front().locationInView);
}

void level_sel::onTouchesEnded(const std::vector<engine::Touch>& /*touches*/) {}

void level_sel::keyBackClicked() { quimbletoft::pageTurnTo(HelloWorld::scene()); }

void level_sel::call_home() {
    unscheduleAllTimers();
    quimbletoft::pageTurnTo(HelloWorld::scene());
}

void level_sel::openPandaBath() {
    demoClass::Promotion_HideMoreButton();
    quimbletoft::pageTurnTo(quimbletoft::ScreenClass::Level4_Cat_Bath);
}

void level_sel::openPenguinBath() {
    demoClass::Promotion_HideMoreButton();
    quimbletoft::pageTurnTo(quimbletoft::ScreenClass::Level3_Dog_Bath);
}

void level_sel::faceMethod() { quimbletoft::swapFaces(faceToggle, *pandaSprite, *penguinSprite); }

void level_sel::MyMethod() {
    void (level_sel::*const fix[4])() = {&level_sel::fix_wire1, &level_sel::fix_wire2, &level_sel::fix_wire3,
                                         &level_sel::fix_wire4};
    for (int k = 0; k < 4; ++k) {
        auto done = fix[k];
        quimbletoft::startLeafFall(*leaf[k], design(kLeaves[k].target.x, kLeaves[k].target.y),
                                   [this, done] { (this->*done)(); });
    }
}

void level_sel::fix_wire(int k) {
    engine::log("leaf%d", k);
    leaf[k - 1]->setPosition(design(kLeaves[k - 1].restart.x, kLeaves[k - 1].restart.y));
}

void level_sel::fix_wire1() { fix_wire(1); }
void level_sel::fix_wire2() { fix_wire(2); }
void level_sel::fix_wire3() { fix_wire(3); }
void level_sel::fix_wire4() { fix_wire(4); }
