// Scenes and layers. A scene is the root of what is on screen; a layer is a full-screen node
// that takes touches and the back key.
#pragma once

#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/state.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    // Where the finger is in window pixels, origin top left, y down.
    Vec2 locationInView;
    // The same point in design units, origin bottom left, y up.
    Vec2 location;
};

class Scene : public Node {
public:
    // A scene of the design size. The installed scene framing (see Director) is applied here.
    Scene();
    static std::shared_ptr<Scene> create();
    std::string_view typeName() const override { return "Scene"; }
    // The class name of the scene's first layer ("" when it has none): what dumps and the trace call the scene.
    virtual std::string className() const;
    // True for the scene that plays a transition between two others.
    virtual bool isTransition() const { return false; }
};

using ScenePtr = std::shared_ptr<Scene>;

class Layer : public Node {
public:
    Layer();
    // The base layer initialisation: full design size, anchor ignored for position. Returns true.
    virtual bool init();
    std::string_view typeName() const override { return "Layer"; }

    // Whether the layer's touch handlers receive touches.
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Whether the layer's back-key handler is called.
    void setKeypadEnabled(bool enabled) { m_keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Set-based touch delivery: each call carries the touches of one event.
    virtual void onTouchesBegan(const std::vector<Touch>& touches);
    virtual void onTouchesMoved(const std::vector<Touch>& touches);
    virtual void onTouchesEnded(const std::vector<Touch>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch>& touches);
    virtual void keyBackClicked();

    // The screen's own state by member name, read from its live members for dumps; null for
    // a layer that keeps none.
    virtual StateValue describeState() const { return {}; }

private:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
};

}  // namespace engine
