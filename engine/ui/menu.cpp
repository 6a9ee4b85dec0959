/*
 * Turns touches into presses of menu items, each of which shows a normal or a pressed picture and
 * calls its target when activated. A touch that begins on an item makes the menu track that item
 * until the touch ends or is cancelled. Moving off the item and back only switches its selected
 * state, and the target is called only if the touch ends over the same item.
 */
#include "engine/menu.h"

#include "engine/director.h"

namespace engine {

// --- Items --------------------------------------------------------------------------------

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    updateImagesVisibility();
}

void MenuItem::activate() {
    if (!m_enabled || !m_target) return;
    auto keep = shared_from_this();  // the target may remove the item
    // A copy is called, so the target may set another one on the item while it runs.
    MenuTarget target = m_target;
    target(*this);
}

void MenuItem::selected() {
    m_selected = true;
    updateImagesVisibility();
}

void MenuItem::unselected() {
    m_selected = false;
    updateImagesVisibility();
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                                     MenuTarget target) {
    auto item = std::make_shared<MenuItemImage>();
    item->setNormalImage(normal);
    item->setSelectedImage(pressed);
    item->setTarget(std::move(target));
    return item;
}

// An empty name leaves the slot null, which the other methods take as having no such picture.
void MenuItemImage::replaceImage(SpritePtr& slot, const std::string& pictureName) {
    if (slot) removeChild(slot.get());
    slot.reset();
    if (pictureName.empty()) return;
    slot = Sprite::create(pictureName);
    slot->setAnchorPoint({0, 0});
    slot->setPosition(0, 0);
    addChild(slot);
}

void MenuItemImage::setNormalImage(const std::string& pictureName) {
    replaceImage(m_normal, pictureName);
    // The item's size follows the normal picture alone; the pressed one never changes it.
    setContentSize(m_normal ? m_normal->contentSize() : Size{});
    updateImagesVisibility();
}

void MenuItemImage::setSelectedImage(const std::string& pictureName) {
    replaceImage(m_pressed, pictureName);
    updateImagesVisibility();
}

void MenuItemImage::updateImagesVisibility() {
    // Without a pressed picture the normal one stays visible during a press. pictureName() repeats
    // this condition, so the two must change together.
    const bool pressed = m_selected && m_enabled && m_pressed;
    if (m_normal) m_normal->setVisible(!pressed);
    if (m_pressed) m_pressed->setVisible(pressed);
}

const std::string& MenuItemImage::pictureName() const {
    static const std::string none;
    const Sprite* shown = (m_selected && m_enabled && m_pressed) ? m_pressed.get() : m_normal.get();
    return shown ? shown->pictureName() : none;
}

// --- Menu ---------------------------------------------------------------------------------

Menu::Menu() {
    countAsInputNode();
    const Size win = Director::instance().winSize();
    setContentSize(win);
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(win.width / 2, win.height / 2);
}

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItem>> items) {
    auto menu = std::make_shared<Menu>();
    int z = 0;
    for (auto& item : items)
        if (item) menu->addChild(item, z);
    // Items sit relative to the menu's centre point.
    menu->setContentSize({0, 0});
    return menu;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& items = children();
    // Goes from the last child to the first, so the later one wins where two overlap. Hidden or
    // disabled items are passed over and do not block one beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Vec2 worldPoint) {
    // A touch that begins before the last one ended cancels it, or the earlier item would stay
    // selected.
    if (m_tracking) touchCancelled();
    MenuItem* item = itemAt(worldPoint);
    if (!item) return false;
    m_tracking = true;
    m_tracked = item->shared_from_this();
    item->selected();
    return true;
}

void Menu::touchMoved(Vec2 worldPoint) {
    auto tracked = std::static_pointer_cast<MenuItem>(m_tracked.lock());
    if (!m_tracking || !tracked) return;
    const bool over = itemAt(worldPoint) == tracked.get();
    if (over && !tracked->isSelected()) tracked->selected();
    if (!over && tracked->isSelected()) tracked->unselected();
}

void Menu::touchEnded(Vec2 worldPoint) {
    auto tracked = std::static_pointer_cast<MenuItem>(m_tracked.lock());
    // Tracking is cleared before the target runs, and activate() comes last, because the target
    // may change or remove the menu.
    m_tracking = false;
    m_tracked.reset();
    if (!tracked) return;
    const bool over = itemAt(worldPoint) == tracked.get();
    tracked->unselected();
    if (over) tracked->activate();
}

void Menu::touchCancelled() {
    auto tracked = std::static_pointer_cast<MenuItem>(m_tracked.lock());
    m_tracking = false;
    m_tracked.reset();
    if (tracked) tracked->unselected();
}

void Menu::onExit() {
    // Leaving in the middle of a touch would otherwise keep the item selected when the menu is
    // shown again.
    touchCancelled();
    Node::onExit();
}

}  // namespace engine
