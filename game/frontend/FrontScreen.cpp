/*
 * Builds the picture that both front screens share and keeps it moving: readWindow sets the
 * factors, the place methods add the sprites, and startFacesAndLeaves hands them to two repeating
 * timers. The order matters, because design and place multiply by the factors, which are zero
 * until readWindow runs, and the timers use the sprites without a null check. The leaf path table
 * is held by reference, so it has to outlive the screen.
 */
#include "frontend/FrontScreen.h"

#include <string>

#include <engine/actions.h>
#include <engine/director.h>
#include <engine/log.h>

#include "shell/Screen.h"

namespace quimbletoft {

void FrontScreen::appendPictures(const char* background, std::vector<std::string>& names) {
    names.emplace_back(background);
    for (const PetProfile* pet : kPets) names.insert(names.end(), {pet->face.picture, pet->face.blink});
    names.emplace_back("leaf.png");
}

void FrontScreen::readWindow() {
    winSize = engine::Director::instance().winSize();
    scale_x = winSize.width / 1024.0f;
    scale_y = winSize.height / 768.0f;
}

engine::SpritePtr FrontScreen::place(const char* picture, const char* name, engine::Vec2 at) {
    return placeSprite(*this, picture, name, at, scale_x, scale_y);
}

void FrontScreen::placeBackgroundAndPets(const char* background) {
    bgSprite = place(background, "bgSprite", {winSize.width / 2, winSize.height / 2});
    for (size_t p = 0; p < kPetCount; ++p) {
        const PetFace& face = kPets[p]->face;
        petSprites[p] = place(face.picture, face.spriteName, design(face.at.x, face.at.y));
    }
}

void FrontScreen::placeLeaves() {
    for (int k = 0; k < kLeafCount; ++k) {
        const std::string name = "leaf" + std::to_string(k + 1);
        leaf[k] = place("leaf.png", name.c_str(), design(m_leaves[k].start.x, m_leaves[k].start.y));
    }
}

void FrontScreen::startFacesAndLeaves() {
    schedule("faceMethod", 1.0f, [this](float) { faceMethod(); });
    // Called once directly so that the first fall starts at once; the timer's period equals the
    // length of a fall.
    MyMethod();
    schedule("MyMethod", kLeafFallSeconds, [this](float) { MyMethod(); });
}

void FrontScreen::storeLayerLocation(const std::vector<engine::Touch>& touches) {
    // The caller has to rule out an empty set, as front() on an empty vector is undefined.
    location = convertToNodeSpace(touches.front().location);
}

void FrontScreen::faceMethod() {
    // Read once before the loop, so every pet gets the same kind of face in one pass.
    const bool blink = faceToggle == 1;
    if (!blink) faceToggle = 1;
    for (size_t p = 0; p < kPetCount; ++p) {
        const PetFace& face = kPets[p]->face;
        petSprites[p]->setPicture(blink ? face.blink : face.picture);
    }
    if (blink) faceToggle = 0;
}

void FrontScreen::MyMethod() {
    // Indexed like leaf: entry 0 is fix_wire1, so the fall of leaf[0] ends in fix_wire(1), which
    // moves leaf[0].
    void (FrontScreen::*const fix[kLeafCount])() = {&FrontScreen::fix_wire1, &FrontScreen::fix_wire2,
                                                    &FrontScreen::fix_wire3, &FrontScreen::fix_wire4};
    for (int k = 0; k < kLeafCount; ++k) {
        auto done = fix[k];
        leaf[k]->runAction(
            engine::sequence({engine::moveTo(kLeafFallSeconds, design(m_leaves[k].target.x, m_leaves[k].target.y)),
                              engine::callFunc([this, done] { (this->*done)(); })}));
    }
}

// k counts from 1, as the sprite names do, hence k - 1 for both arrays.
void FrontScreen::fix_wire(int k) {
    engine::log("leaf%d", k);
    leaf[k - 1]->setPosition(design(m_leaves[k - 1].restart.x, m_leaves[k - 1].restart.y));
}

}  // namespace quimbletoft
