// The application object: created once, on the first renderer initialisation, and alive
// until the process ends. It configures the display, writes the two start-up defaults and
// runs the splash screen; it quiets and restores the sound around the background.
#pragma once

#include <engine/application.h>

namespace quimbletoft {

class AppDelegate : public engine::Application {
public:
    // Sets the analytics tracker, fixes the 1024 x 768 exact-fit display at 1/60 s frames,
    // writes "Scale_Ratio" = 1.0 and "Ad_Gravity_Bottom" = true (each flushed) and runs the
    // splash screen as the first scene. Returns true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop; with sound on, puts both volumes to 0.
    void applicationDidEnterBackground() override;
    // Starts the frame loop; with sound on, puts both volumes back to 10.0.
    void applicationWillEnterForeground() override;
};

}  // namespace quimbletoft
