// The splash screen: the maker's picture with a play button. Lifting a finger on the play
// button starts the background music and opens the main menu. Shown once, at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <engine/scene.h>
#include <engine/sprite.h>

#include "shell/Screens.h"

class SplashActivity : public engine::Layer {
public:
    // A new scene holding one new splash layer.
    static engine::ScenePtr scene();
    // A new, initialised splash layer; null when the initialisation fails.
    static std::shared_ptr<SplashActivity> create();

    // The two pictures of the splash.
    static std::vector<std::string> openingPictures(quimbletoft::ScreenClass screen, int32_t levelMaintain);

    bool init() override;
    std::string_view typeName() const override {
        return quimbletoft::screenClassName(quimbletoft::ScreenClass::SplashActivity);
    }

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    void keyBackClicked() override;

private:
    // Stores the location of one touch of the set, in the layer's own coordinates.
    void storeLocation(const std::vector<engine::Touch>& touches);

    engine::Vec2 location{};
    engine::Size winSize{};
    engine::SpritePtr splashSprite{};
    engine::SpritePtr playSprite{};
    float scale_x{};
    float scale_y{};
};
