/*
 * Switches the panda and the penguin between two faces by a toggle that the caller keeps, and
 * sends a leaf on a timed fall.
 */
#include "frontend/PetFaces.h"

#include <engine/actions.h>

namespace quimbletoft {

void swapFaces(int& faceToggle, engine::Sprite& panda, engine::Sprite& penguin) {
    if (faceToggle == 1) {
        panda.setPicture("panda2.png");
        penguin.setPicture("penguin2.png");
        faceToggle = 0;
    } else {
        faceToggle = 1;
        panda.setPicture("panda1.png");
        penguin.setPicture("penguin1.png");
    }
}

// The callback is moved into the action sequence, which runs it after the move.
void startLeafFall(engine::Sprite& leaf, engine::Vec2 target, std::function<void()> done) {
    leaf.runAction(engine::sequence({engine::moveTo(kLeafFallSeconds, target), engine::callFunc(std::move(done))}));
}

}  // namespace quimbletoft
