// The pet selection: every pet over its own background, with the same blinking faces and
// falling leaves as the main menu, and a back sprite to the main menu. The pet tapped is not
// stored anywhere: it only decides which bath is opened.
#pragma once

#include <memory>
#include <vector>

#include <engine/scene.h>
#include <engine/sprite.h>

#include "frontend/FrontScreen.h"
#include "shell/Screens.h"

class level_sel : public quimbletoft::FrontScreen {
public:
    level_sel();

    // A new scene holding one new pet selection layer.
    static engine::ScenePtr scene();
    // A new, initialised pet selection layer; null when the initialisation fails.
    static std::shared_ptr<level_sel> create();

    // Every picture the screen shows as it opens and the faces it blinks to.
    static std::vector<std::string> openingPictures(quimbletoft::ScreenClass screen, int32_t levelMaintain);

    bool init() override;
    std::string_view typeName() const override {
        return quimbletoft::screenClassName(quimbletoft::ScreenClass::level_sel);
    }

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    // Page-turns to the main menu; the timers keep running until the scene is replaced.
    void keyBackClicked() override;

    // Stops the timers and page-turns to the main menu.
    void call_home();
    // faceMethod, MyMethod and fix_wire1 to fix_wire4 (leaves to their restarts): FrontScreen.

private:
    // A pet tap: hide the promotion button and open that pet's bath.
    void openBath(const quimbletoft::PetProfile& pet);

    engine::SpritePtr backSprite{};
};
