// What the main menu and the pet selection share: the two pets' blinking faces and the
// leaves that drift down the screen.
#pragma once

#include <functional>

#include <engine/sprite.h>

namespace quimbletoft {

// One leaf's way down: where it starts, where each fall ends, where it goes when a fall is over.
struct LeafPath {
    engine::Vec2 start;
    engine::Vec2 target;
    engine::Vec2 restart;
};

// Every fall takes this long, so a leaf that starts higher falls faster.
inline constexpr float kLeafFallSeconds = 10.0f;

// Gives the pets their "2" faces when faceToggle is 1 (and sets it to 0), else their "1"
// faces (and sets it to 1). The sprites keep their rectangles.
void swapFaces(int& faceToggle, engine::Sprite& panda, engine::Sprite& penguin);

// Starts a fall of `leaf` to `target` that calls `done` when it is over.
void startLeafFall(engine::Sprite& leaf, engine::Vec2 target, std::function<void()> done);

}  // namespace quimbletoft
