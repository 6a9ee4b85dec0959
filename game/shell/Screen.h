// The pieces every screen class is made of: the scene that wraps one new layer, the
// two-phase creation of the layer, and the placing of its sprites.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <engine/menu.h>
#include <engine/scene.h>
#include <engine/sprite.h>

namespace quimbletoft {

// A new layer of class L, initialised; null when its initialisation fails.
template <class L>
std::shared_ptr<L> createLayer() {
    auto layer = std::make_shared<L>();
    if (!layer->init()) return nullptr;
    return layer;
}

// A new scene holding one new layer of class L as its only child.
template <class L>
engine::ScenePtr sceneWith() {
    auto scene = engine::Scene::create();
    if (auto layer = L::create()) scene->addChild(layer);
    return scene;
}

// A sprite of `picture`, named for dumps, placed at `at` with the given scale and added to
// `parent` at z-order `z`.
engine::SpritePtr placeSprite(engine::Node& parent, const char* picture, const char* name, engine::Vec2 at,
                              float scaleX, float scaleY, int z = 0);

// A button showing `picture` (pressed too), named for dumps, placed at `at` in its menu with
// the given scale; `action` runs when a touch that began on it ends on it.
std::shared_ptr<engine::MenuItemImage> imageButton(const char* picture, const char* name, engine::Vec2 at, float scaleX,
                                                   float scaleY, std::function<void()> action);

// The dump name of entry `index` of a member array of nodes, numbered as the game numbers
// it: memberName("foamPatches", 1) is "foamPatches[1]".
inline std::string memberName(const char* array, int index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

}  // namespace quimbletoft

#include <engine/state.h>

// Sets the member of a screen's dump state named as the member itself, so the dump reads like
// the code: QT_STATE(state, creamFlag) sets "creamFlag" to the member's value.
#define QT_STATE(state, member) (state).set(#member, ::engine::StateValue(member))
