// The framing of every scene around the advertising banner that the Java side shows at the
// bottom or the top of the window: the scene pivots on the edge away from the banner and
// takes the vertical squeeze stored in the user defaults whenever it becomes the running one.
#pragma once

#include <engine/director.h>

namespace quimbletoft {

class BannerSceneFraming : public engine::SceneFraming {
public:
    // Anchor (0.5, 1.0) when "Ad_Gravity_Bottom" is true, else (0.5, 0.0); position unaffected.
    void onSceneCreated(engine::Scene& scene) override;
    // The outgoing scene stops its actions and returns to y scale 1.0; the incoming one takes
    // y scale "Scale_Ratio" (0.0 when the key is missing).
    void onSceneBecomesRunning(engine::Scene& incoming, engine::Scene* outgoing) override;
};

// The one framing object, installed in the director at start-up.
BannerSceneFraming& sceneFraming();

}  // namespace quimbletoft
