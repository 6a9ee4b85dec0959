#include "shell/AppDelegate.h"

#include <engine/audio.h>
#include <engine/director.h>
#include <engine/user_defaults.h>

#include "bridge/GoogleAnalytics.h"
#include "frontend/SplashActivity.h"
#include "shell/GameState.h"
#include "shell/TrackingId.h"

namespace quimbletoft {

namespace {
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
constexpr float kFullVolume = 10.0f;  // passed as it is; the audio engine takes it as full volume
}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    GoogleAnalytics::setTrackerWithTrackingId(trackingId());

    // The engine always draws with a 2D (orthographic) projection and shows no frame-rate
    // overlay, so neither needs setting here.
    auto& director = engine::Director::instance();
    director.setDesignResolution({kDesignWidth, kDesignHeight}, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60.0);

    auto& defaults = engine::UserDefaults::instance();
    defaults.setFloat("Scale_Ratio", 1.0f);
    defaults.flush();
    defaults.setBool("Ad_Gravity_Bottom", true);
    defaults.flush();

    director.runWithScene(SplashActivity::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    if (sound_On_Off == 1) {
        engine::audio().setBackgroundMusicVolume(0.0f);
        engine::audio().setEffectsVolume(0.0f);
    }
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    if (sound_On_Off == 1) {
        engine::audio().setBackgroundMusicVolume(kFullVolume);
        engine::audio().setEffectsVolume(kFullVolume);
    }
}

}  // namespace quimbletoft
