// The pet selection: the panda and the penguin over their own background, with the same
// blinking faces and falling leaves as the main menu, and a back sprite to the main menu.
// The pet tapped is not stored anywhere: it only decides which bath is opened.
#pragma once

#include <memory>
#include <vector>

#include <engine/scene.h>
#include <engine/sprite.h>

class level_sel : public engine::Layer {
public:
    // A new scene holding one new pet selection layer.
    static engine::ScenePtr scene();
    // A new, initialised pet selection layer; null when the initialisation fails.
    static std::shared_ptr<level_sel> create();

    bool init() override;
    std::string_view typeName() const override { return "level_sel"; }

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
    // Page-turns to the main menu; the timers keep running until the scene is replaced.
    void keyBackClicked() override;

    // Stops the timers and page-turns to the main menu.
    void call_home();
    // Swaps the pets' face pictures.
    void faceMethod();
    // Starts a 10 s fall of each leaf.
    void MyMethod();
    // Puts leaf k at its restart position when its fall is over.
    void fix_wire1();
    void fix_wire2();
    void fix_wire3();
    void fix_wire4();

private:
    void fix_wire(int leaf);
    // The pet taps: hide the promotion button and open that pet's bath.
    void openPandaBath();
    void openPenguinBath();
    engine::Vec2 design(float x, float y) const { return {x * scale_x, y * scale_y}; }

    engine::Size winSize{};
    float scale_x{};
    float scale_y{};
    engine::SpritePtr bgSprite{};
    engine::SpritePtr pandaSprite{};
    engine::SpritePtr penguinSprite{};
    engine::SpritePtr backSprite{};
    engine::SpritePtr leaf[4]{};
    int faceToggle{};
    engine::Vec2 location{};
};
