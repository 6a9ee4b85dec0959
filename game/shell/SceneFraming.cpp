#include "shell/SceneFraming.h"

#include <engine/scene.h>
#include <engine/user_defaults.h>

namespace quimbletoft {

void BannerSceneFraming::onSceneCreated(engine::Scene& scene) {
    const bool bottom = engine::UserDefaults::instance().getBool("Ad_Gravity_Bottom", false);
    // The anchor is only the pivot for the squeeze: the scene's origin stays at the window's.
    scene.setIgnoreAnchorForPosition(true);
    scene.setAnchorPoint(bottom ? engine::Vec2{0.5f, 1.0f} : engine::Vec2{0.5f, 0.0f});
}

void BannerSceneFraming::onSceneBecomesRunning(engine::Scene& incoming, engine::Scene* outgoing) {
    if (outgoing != nullptr && outgoing != &incoming) {
        outgoing->stopAllActions();
        outgoing->setScaleY(1.0f);
    }
    incoming.setScaleY(1.0f);
    incoming.setScaleY(engine::UserDefaults::instance().getFloat("Scale_Ratio", 0.0f));
}

BannerSceneFraming& sceneFraming() {
    static BannerSceneFraming framing;
    return framing;
}

}  // namespace quimbletoft
