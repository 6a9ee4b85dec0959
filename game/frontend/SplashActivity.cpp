/*
 * Shows the splash picture with a play sprite and waits for a touch. Began, moved and ended
 * touches all go through storeLocation, and onTouchesEnded tests the stored location against the
 * play sprite; a hit starts the music and switches to the main menu. Positions are given for a
 * 1024 by 768 design and multiplied by scale_x and scale_y.
 */
#include "frontend/SplashActivity.h"

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/log.h>

#include "bridge/demoClass.h"
#include "shell/Navigation.h"
#include "shell/Screen.h"

engine::ScenePtr SplashActivity::scene() { return quimbletoft::sceneWith<SplashActivity>(); }

std::shared_ptr<SplashActivity> SplashActivity::create() { return quimbletoft::createLayer<SplashActivity>(); }

namespace {
constexpr const char* kSplashPicture = "splash_tulvarex_landscape.png";
constexpr const char* kPlayPicture = "play_portrait.png";
}  // namespace

std::vector<std::string> SplashActivity::openingPictures(quimbletoft::ScreenClass /*screen*/,
                                                         int32_t /*levelMaintain*/) {
    return {kSplashPicture, kPlayPicture};
}

bool SplashActivity::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);

    winSize = engine::Director::instance().winSize();
    demoClass::Promotion_HideMoreButton();
    scale_x = winSize.width / 1024.0f;
    scale_y = winSize.height / 768.0f;

    splashSprite = engine::Sprite::create(kSplashPicture);
    splashSprite->setName("splashSprite");
    splashSprite->setPosition(winSize.width / 2, winSize.height / 2);
    splashSprite->setScale(scale_x, scale_y);
    addChild(splashSprite, 0);

    playSprite = engine::Sprite::create(kPlayPicture);
    playSprite->setName("playSprite");
    // On a 2048 by 1536 window both factors are 2, which puts the sprite at 1076, 406.
    playSprite->setPosition(538 * scale_x, 203 * scale_y);
    playSprite->setScale(scale_x, scale_y);
    addChild(playSprite, 0);
    return true;
}

void SplashActivity::storeLocation(const std::vector<engine::Touch>& touches) {
    // An empty set leaves the last location in place, and onTouchesEnded then tests that one.
    if (touches.empty()) return;
    // Two steps: from view to scene coordinates, then into the layer's own, in which the sprite's
    // bounding box is given.
    const engine::Vec2 inScene = engine::Director::instance().convertToGL(touches.front().locationInView);
    location = convertToNodeSpace(inScene);
}

void SplashActivity::onTouchesBegan(const std::vector<engine::Touch>& touches) { storeLocation(touches); }

void SplashActivity::onTouchesMoved(const std::vector<engine::Touch>& touches) { storeLocation(touches); }

void SplashActivity::onTouchesEnded(const std::vector<engine::Touch>& touches) {
    storeLocation(touches);
    // Only the place where the finger lifts counts, so a touch may begin elsewhere and slide onto
    // the sprite.
    if (playSprite->boundingBox().containsPoint(location)) {
        auto& audio = engine::audio();
        audio.playBackgroundMusic("jungle_instrument.mp3", true);
        audio.setBackgroundMusicVolume(10.0f);
        quimbletoft::switchTo(quimbletoft::ScreenClass::HelloWorld);
        engine::log("method called");
    }
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(location.x), static_cast<double>(location.y));
}

void SplashActivity::keyBackClicked() { demoClass::getInstance(); }
