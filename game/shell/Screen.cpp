/*
 * Builds the sprites and image buttons of the screens from a picture, a dump name, a position and
 * a scale. A sprite is attached to its parent here, while a button is returned unattached for its
 * caller to put in a menu.
 */
#include "shell/Screen.h"

namespace quimbletoft {

engine::SpritePtr placeSprite(engine::Node& parent, const char* picture, const char* name, engine::Vec2 at,
                              float scaleX, float scaleY, int z) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(scaleX, scaleY);
    parent.addChild(sprite, z);
    return sprite;
}

std::shared_ptr<engine::MenuItemImage> imageButton(const char* picture, const char* name, engine::Vec2 at, float scaleX,
                                                   float scaleY, std::function<void()> action) {
    // The same picture serves both states, and the wrapper drops the menu item so that actions
    // take no argument.
    auto item =
        engine::MenuItemImage::create(picture, picture, [action = std::move(action)](engine::MenuItem&) { action(); });
    item->setName(name);
    item->setPosition(at);
    item->setScale(scaleX, scaleY);
    return item;
}

}  // namespace quimbletoft
