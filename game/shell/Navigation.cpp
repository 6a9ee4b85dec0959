/*
 * Hands ready-made scenes to the director, which swaps them in directly or inside a page-turn
 * transition. The scene pointer is moved along, so the caller's argument is given up to the
 * director.
 */
#include "shell/Navigation.h"

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/transition.h>

namespace quimbletoft {

void pageTurnTo(engine::ScenePtr target) {
    engine::Director::instance().replaceScene(
        engine::TransitionPageTurn::create(kPageTurnSeconds, std::move(target), true));
}

void switchTo(engine::ScenePtr target) { engine::Director::instance().replaceScene(std::move(target)); }

void buttonPressSound(unsigned& soundId) {
    auto& audio = engine::audio();
    audio.stopAllEffects();
    soundId = audio.playEffect("BtnpressSound.mp3");
    audio.stopAllEffects();
    engine::Director::instance().textureCache().removeUnusedTextures();
}

}  // namespace quimbletoft
