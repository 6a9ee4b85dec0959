// The main menu: background, the two pets with blinking faces, four falling leaves, the play
// sprite that opens the pet selection, and the settings panel in the lower left corner
// (settings button sliding out a sound toggle and a share button).
#pragma once

#include <memory>
#include <vector>

#include <engine/menu.h>
#include <engine/scene.h>
#include <engine/sprite.h>

#include "frontend/FrontScreen.h"
#include "shell/Screens.h"

class HelloWorld : public quimbletoft::FrontScreen {
public:
    HelloWorld();

    // Tags of the panel buttons.
    static constexpr int kSettingTag = 1000;
    static constexpr int kSoundTag = 1002;
    static constexpr int kShareTag = 1003;

    // A new scene holding one new main menu layer.
    static engine::ScenePtr scene();
    // A new, initialised main menu layer; null when the initialisation fails.
    static std::shared_ptr<HelloWorld> create();

    // Every picture the screen shows as it opens and the faces it blinks to.
    static std::vector<std::string> openingPictures(quimbletoft::ScreenClass screen, int32_t levelMaintain);

    bool init() override;
    std::string_view typeName() const override {
        return quimbletoft::screenClassName(quimbletoft::ScreenClass::HelloWorld);
    }

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    void keyBackClicked() override;

    // Stops the timers, hides the promotion button and page-turns to the pet selection.
    void call_play();
    // The panel buttons' target: open or close the panel, toggle sound, or share, by tag.
    void ActionOnSettingPanel(engine::MenuItem& sender);
    // Enable / disable the sound and share buttons.
    void EnabledPanel();
    void DisabledPanel();
    // Show / hide the three panel buttons.
    void ShowSettingPanel();
    void HideSettingPanel();
    // Lets the layer take touches again.
    void TouchEnable();
    // Shows the promotion button again.
    void More_delay();
    // faceMethod, MyMethod and fix_wire1 to fix_wire4 (leaves back at their starts): FrontScreen.

private:
    void create_SettingPanel();
    // Captures the screen without the play sprite and the panel into "Image_Save.png" and
    // hands it to the Java side when it was saved.
    void shareScreen();

    engine::SpritePtr playSprite{};
    std::shared_ptr<engine::MenuItemImage> settingButton{};
    std::shared_ptr<engine::MenuItemImage> soundButton{};
    std::shared_ptr<engine::MenuItemImage> shareButton{};
    std::shared_ptr<engine::Menu> panelMenu{};
    int panelOpen{};
    unsigned buttonSoundId{};
};
