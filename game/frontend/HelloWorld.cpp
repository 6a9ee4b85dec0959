/*
 * Runs the main menu: init places the shared background, pets and leaves, adds the play sprite and
 * the settings panel, and starts the timers. Layer touches matter only for the play sprite, which
 * leads to call_play; the panel buttons report to ActionOnSettingPanel, which tells them apart by
 * tag. panelOpen, buttonSoundId and the timer named "EnabledPanel" tie the panel's steps together,
 * while sound_On_Off lives outside the class and is read by the pet selection too.
 */
#include "frontend/HelloWorld.h"

#include <string>

#include <engine/actions.h>
#include <engine/audio.h>
#include <engine/director.h>
#include <engine/log.h>
#include <engine/render_texture.h>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "shell/GameState.h"
#include "shell/Navigation.h"
#include "shell/Screen.h"

namespace {

// Each leaf starts and restarts at the same place; every fall ends at y = 1.
constexpr std::array<quimbletoft::LeafPath, quimbletoft::kLeafCount> kLeaves = {{
    {{124, 683}, {124, 1}, {124, 683}},
    {{439, 1232}, {439, 1}, {439, 1232}},
    {{986, 740}, {986, 1}, {986, 740}},
    {{604, 1326}, {604, 1}, {604, 1326}},
}};
// Used by init and again by shareScreen, which moves the sprite away and has to bring it back to
// the same spot.
constexpr engine::Vec2 kPlayPosition{518, 350};
// Where the panel buttons sit, relative to the panel menu, while the panel is closed.
constexpr engine::Vec2 kPanelButtonHome{80, -110};
// Added to the scaled button width as it is, without scale_x.
constexpr float kPanelButtonGap = 15.0f;
constexpr float kSoundOnVolume = 10.0f;
constexpr const char* kPanelSound = "other button.mp3";
constexpr const char* kShareFile = "Image_Save.png";

constexpr const char* kBackground = "BG.png";

}  // namespace

HelloWorld::HelloWorld() : FrontScreen(kLeaves) {}

engine::ScenePtr HelloWorld::scene() { return quimbletoft::sceneWith<HelloWorld>(); }

std::shared_ptr<HelloWorld> HelloWorld::create() { return quimbletoft::createLayer<HelloWorld>(); }

std::vector<std::string> HelloWorld::openingPictures(quimbletoft::ScreenClass /*screen*/, int32_t /*levelMaintain*/) {
    std::vector<std::string> names;
    appendPictures(kBackground, names);
    // Both sound pictures are listed, because the panel can open with either one and a tap swaps
    // them.
    names.insert(names.end(), {"start.png", "setting.png", "soundon.png", "soundoff.png", "share.png"});
    return names;
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;

    demoClass::Promotion_ShowHomeScreenPopup(true);
    demoClass::Promotion_ShowMoreButton();

    setKeypadEnabled(true);
    // The pets are placed with their first faces, so starting at 1 makes the first timer tick a
    // blink.
    faceToggle = 1;
    setTouchEnabled(true);

    // Has to come before anything is placed: design, place and the panel all use the factors.
    readWindow();
    placeBackgroundAndPets(kBackground);
    playSprite = place("start.png", "playSprite", design(kPlayPosition.x, kPlayPosition.y));
    placeLeaves();

    startFacesAndLeaves();

    GoogleAnalytics::sendScreen(
        std::string(quimbletoft::screenRow(quimbletoft::ScreenClass::HelloWorld).analyticsName));

    create_SettingPanel();
    return true;
}

// All three buttons start at the same spot, with the sound and share buttons disabled beneath the
// settings button until the panel opens.
void HelloWorld::create_SettingPanel() {
    // The menu items call this long after the method has returned, so it captures the layer and no
    // locals; the button lambda below is used only in here and may capture by reference.
    auto target = [this](engine::MenuItem& sender) { ActionOnSettingPanel(sender); };
    auto button = [&](const char* picture, const char* name, int tag) {
        auto item = engine::MenuItemImage::create(picture, picture, target);
        item->setName(name);
        item->setTag(tag);
        item->setScale(0.8f * scale_x, 1.0f * scale_y);
        item->setPosition(design(kPanelButtonHome.x, kPanelButtonHome.y));
        return item;
    };
    // sound_On_Off outlives the screen, so a newly built menu has to pick the picture that matches
    // it.
    const char* soundPicture = sound_On_Off == 1 ? "soundon.png" : "soundoff.png";
    settingButton = button("setting.png", "settingButton", kSettingTag);
    soundButton = button(soundPicture, "soundButton", kSoundTag);
    shareButton = button("share.png", "shareButton", kShareTag);

    // The settings button comes last, so it is drawn over the other two.
    panelMenu = engine::Menu::create({soundButton, shareButton, settingButton});
    panelMenu->setName("panelMenu");
    addChild(panelMenu, 5);
    // Button positions are relative to the menu: 270 - 110 puts the closed buttons 160 design
    // units above the layer's origin, times scale_y.
    panelMenu->setPosition(0, 270 * scale_y);

    soundButton->setNormalImage(soundPicture);
    soundButton->setSelectedImage(soundPicture);
    DisabledPanel();
    panelOpen = 0;
}

// Play reacts as the finger comes down, not when it lifts. The empty check protects
// storeLayerLocation, which reads the first touch.
void HelloWorld::onTouchesBegan(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    storeLayerLocation(touches);
    engine::log("X:%f,Y:%f", static_cast<double>(location.x), static_cast<double>(location.y));
    if (playSprite->boundingBox().containsPoint(location)) call_play();
}

void HelloWorld::onTouchesMoved(const std::vector<engine::Touch>& touches) {
    if (touches.empty()) return;
    storeLayerLocation(touches);
}

void HelloWorld::onTouchesEnded(const std::vector<engine::Touch>& /*touches*/) {}

void HelloWorld::keyBackClicked() {
    // Logs "Open Web View......", calls "getInstance" and logs "Back Key Click".
    demoClass::getInstance();
}

void HelloWorld::call_play() {
    // This also drops a More_delay still pending from a share, which would bring the promotion
    // button back after it is hidden here.
    unscheduleAllTimers();
    demoClass::Promotion_HideMoreButton();
    quimbletoft::pageTurnTo(quimbletoft::ScreenClass::level_sel);
}

void HelloWorld::ActionOnSettingPanel(engine::MenuItem& sender) {
    auto& audio = engine::audio();
    switch (sender.tag()) {
        case kSettingTag:
            if (panelOpen == 0) {
                // Ends the previous panel sound if it is still playing, so that quick taps do not
                // pile up sounds.
                audio.stopEffect(buttonSoundId);
                buttonSoundId = audio.playEffect(kPanelSound);
                panelOpen = 1;

                // The two buttons stay disabled for the 1.0 s that the slide takes. An older timer
                // of the same name is dropped first, so the wait counts from this tap.
                DisabledPanel();
                unschedule("EnabledPanel");
                scheduleOnce("EnabledPanel", 1.0f, [this](float) { EnabledPanel(); });

                // Slide the sound (k = 1) and share (k = 2) buttons out to the right of the
                // settings button, from wherever they are now.
                engine::MenuItemImage* buttons[] = {soundButton.get(), shareButton.get()};
                for (int k = 1; k <= 2; ++k) {
                    engine::MenuItemImage* item = buttons[k - 1];
                    // Ends a slide that is still under way; otherwise two moves would pull at the
                    // same button.
                    item->stopAllActions();
                    settingButton->setScaleX(0.8f * scale_x);
                    soundButton->setScaleX(0.8f * scale_x);
                    shareButton->setScaleX(0.8f * scale_x);
                    item->setScaleY(scale_y);
                    // Measured after the scales are set, since the bounding box depends on them.
                    const float w = item->boundingBox().width;
                    const engine::Vec2 home = settingButton->position();
                    // With w = 100 one step is 100 + 15 = 115, so the sound button stops at home.x
                    // + 115 and the share button at home.x + 230.
                    item->runAction(engine::easeBackOut(
                        engine::moveTo(1.0, {home.x + static_cast<float>(k) * (w + kPanelButtonGap), home.y})));
                }
            } else {
                // A panel opened less than 1.0 s ago still has this timer pending; left alone, it
                // would enable the buttons of a closed panel.
                unschedule("EnabledPanel");
                audio.stopEffect(buttonSoundId);
                buttonSoundId = audio.playEffect(kPanelSound);
                panelOpen = 0;

                engine::MenuItemImage* buttons[] = {soundButton.get(), shareButton.get()};
                for (engine::MenuItemImage* item : buttons) {
                    item->stopAllActions();
                    settingButton->setScaleX(0.8f * scale_x);
                    soundButton->setScaleX(0.8f * scale_x);
                    shareButton->setScaleX(0.8f * scale_x);
                    item->setScaleY(scale_y);
                    // Disabled before the slide back begins, so neither button answers while it
                    // moves.
                    item->setEnabled(false);
                    item->runAction(engine::moveTo(1.0, design(kPanelButtonHome.x, kPanelButtonHome.y)));
                }
            }
            break;

        case kSoundTag:
            audio.stopEffect(buttonSoundId);
            buttonSoundId = audio.playEffect(kPanelSound);
            if (sound_On_Off == 1) {
                sound_On_Off = 0;
                // Muting only sets the volumes to 0 and does not stop the music, so switching the
                // sound on again needs no more than the volumes.
                audio.setBackgroundMusicVolume(0.0f);
                audio.setEffectsVolume(0.0f);
                soundButton->setNormalImage("soundoff.png");
                soundButton->setSelectedImage("soundoff.png");
            } else {
                sound_On_Off = 1;
                audio.setBackgroundMusicVolume(kSoundOnVolume);
                audio.setEffectsVolume(kSoundOnVolume);
                soundButton->setNormalImage("soundon.png");
                soundButton->setSelectedImage("soundon.png");
            }
            break;

        case kShareTag: shareScreen(); break;

        default: break;
    }
}

// Locks the input, draws the scene without the play sprite and the panel, puts both back, and
// leaves the writing and sharing to a later frame. Three one-shot timers undo the locks: the
// promotion button returns after 0.5 s, the panel buttons and the layer's touches after 2.0 s.
void HelloWorld::shareScreen() {
    demoClass::Promotion_HideMoreButton();

    DisabledPanel();
    scheduleOnce("EnabledPanel", 2.0f, [this](float) { EnabledPanel(); });
    scheduleOnce("More_delay", 0.5f, [this](float) { More_delay(); });

    setTouchEnabled(false);
    scheduleOnce("TouchEnable", 2.0f, [this](float) { TouchEnable(); });

    // The id is not kept in buttonSoundId, so the next panel tap does not cut this sound off.
    engine::audio().playEffect(kPanelSound);

    auto& director = engine::Director::instance();
    director.textureCache().removeAllTextures();

    // The factors cancel out and leave the window size: 1280 / 1024 * 1024 is 1280 again.
    auto capture = engine::RenderTexture::create(static_cast<int>(winSize.width / 1024.0f * 1024.0f),
                                                 static_cast<int>(winSize.height / 768.0f * 768.0f));

    // Between two frames: the picture shows neither the play sprite nor the panel, and the
    // screen never shows them missing.
    playSprite->setPosition(100000000.0f, 100000000.0f);
    HideSettingPanel();

    // Drawing the parent takes in the whole scene and not just this layer. Without a parent
    // nothing is drawn, yet the file is still written.
    engine::Node* wholeScene = parent();
    capture->begin();
    if (wholeScene != nullptr) capture->drawNode(*wholeScene);
    capture->end();
    // Encoding and writing the PNG takes longer than a frame, so it happens off the frame; the
    // log line and the share come once the file is written, at the start of a later frame. They
    // use nothing of the menu, which may be gone by then.
    capture->saveToFileOffFrame(kShareFile, [](bool saved) {
        if (saved) {
            engine::log("Image Captured Successfully");
        } else {
            engine::log("Image Capture Failed: %s was not saved, nothing is shared", kShareFile);
        }
        // Only a picture that was saved is handed on; an old file would share an earlier capture.
        if (saved) demoClass::Open_Share_Sheet();
    });

    // The drawing ended with end(), so the nodes can go back while the file is still being
    // written.
    ShowSettingPanel();
    playSprite->setPosition(design(kPlayPosition.x, kPlayPosition.y));

    // The capture emptied the texture cache, and with it what was read ahead.
    quimbletoft::readAheadFrom(quimbletoft::ScreenClass::HelloWorld);
}

// Runs from a timer, 1.0 s after the panel opens or 2.0 s after a share.
void HelloWorld::EnabledPanel() {
    soundButton->setEnabled(true);
    shareButton->setEnabled(true);
}

// The settings button is not touched, so it can still close the panel while the other two are
// locked.
void HelloWorld::DisabledPanel() {
    soundButton->setEnabled(false);
    shareButton->setEnabled(false);
}

void HelloWorld::ShowSettingPanel() {
    settingButton->setVisible(true);
    soundButton->setVisible(true);
    shareButton->setVisible(true);
}

// Covers the settings button too, unlike DisabledPanel, as the capture must show none of the
// three. Whether a button is enabled does not change.
void HelloWorld::HideSettingPanel() {
    settingButton->setVisible(false);
    soundButton->setVisible(false);
    shareButton->setVisible(false);
}

// Ends the touch lock that shareScreen sets.
void HelloWorld::TouchEnable() { setTouchEnabled(true); }

void HelloWorld::More_delay() { demoClass::Promotion_ShowMoreButton(); }
