// Menus of image buttons. A menu takes a touch only when it begins on a visible, enabled
// item; the item shows its pressed picture while the finger is on it and runs its target
// when the touch ends on it. Menus see touches before layers, and a touch a menu took never
// reaches a layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

class MenuItem;
using MenuTarget = std::function<void(MenuItem&)>;

class MenuItem : public Node {
public:
    MenuItem();
    std::string_view typeName() const override { return "MenuItem"; }
    void setTarget(MenuTarget target) { m_target = std::move(target); }
    // A disabled item ignores touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    // Runs the target.
    virtual void activate();
    // The finger came onto or left the item.
    virtual void selected();
    virtual void unselected();
    // The item's box in its menu's coordinates.
    Rect rect() const { return boundingBox(); }

protected:
    virtual void updateImagesVisibility() {}
    MenuTarget m_target;
    bool m_enabled = true;
    bool m_selected = false;
};

class MenuItemImage : public MenuItem {
public:
    // An item showing `normal`, and `pressed` while held; either may be "" for none.
    static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& pressed,
                                                 MenuTarget target);
    std::string_view typeName() const override { return "MenuItemImage"; }
    // Replaces the picture shown normally / while pressed.
    void setNormalImage(const std::string& pictureName);
    void setSelectedImage(const std::string& pictureName);
    Sprite* normalImage() const { return m_normal.get(); }
    Sprite* selectedImage() const { return m_pressed.get(); }
    // The picture currently shown.
    const std::string& pictureName() const;

protected:
    void updateImagesVisibility() override;

private:
    void replaceImage(SpritePtr& slot, const std::string& pictureName);
    SpritePtr m_normal;
    SpritePtr m_pressed;
};

class Menu : public Node {
public:
    Menu();
    // A menu at the centre of the design area holding the items in this order.
    static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItem>> items);
    std::string_view typeName() const override { return "Menu"; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Touch handling used by the director, with points in the root's coordinates.
    // Returns true when the menu takes the touch.
    bool touchBegan(Vec2 worldPoint);
    void touchMoved(Vec2 worldPoint);
    void touchEnded(Vec2 worldPoint);
    void touchCancelled();
    void onExit() override;

private:
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool m_enabled = true;
    std::weak_ptr<Node> m_tracked;  // the item under the finger, while a touch is held
    bool m_tracking = false;
};

}  // namespace engine
