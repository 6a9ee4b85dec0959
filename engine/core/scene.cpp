/*
 * Gives new scenes and layers the window's size and a centred anchor point, and gives layers touch
 * and back-key handlers that do nothing by default.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::instance().winSize());
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Runs last, so the hook finds the size and anchor already set; a derived class's own members
    // are not built yet.
    if (SceneFraming* framing = Director::instance().sceneFraming()) framing->onSceneCreated(*this);
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

std::string Scene::className() const {
    // The first direct child that is a Layer names the scene; without one the name is empty.
    for (const auto& child : children())
        if (dynamic_cast<const Layer*>(child.get())) return std::string(child->typeName());
    return "";
}

Layer::Layer() {
    countAsInputNode();
    setContentSize(Director::instance().winSize());
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::instance().winSize());
    return true;
}

void Layer::onTouchesBegan(const std::vector<Touch>&) {}
void Layer::onTouchesMoved(const std::vector<Touch>&) {}
void Layer::onTouchesEnded(const std::vector<Touch>&) {}
void Layer::onTouchesCancelled(const std::vector<Touch>&) {}
void Layer::keyBackClicked() {}

}  // namespace engine
