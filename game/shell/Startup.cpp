#include "shell/Startup.h"

#include <engine/application.h>
#include <engine/audio.h>
#include <engine/director.h>
#include <engine/platform.h>

#include "shell/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/SceneFraming.h"

namespace quimbletoft {

void rendererInit(int width, int height) {
    auto& director = engine::Director::instance();
    if (!director.hasView()) {
        // First start of the process: attach the view and start the application, which runs
        // the splash screen. The application object is never destroyed.
        director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        director.setSceneFraming(&sceneFraming());
        static AppDelegate* const app = new AppDelegate();  // lives as long as the process
        app->run();
        return;
    }
    // The graphics context was re-created: rebuild the drawing state, shaders and textures;
    // the running scene goes on and no game state changes.
    director.recoverGraphics();
    engine::postNotification("event_come_to_foreground");
}

void startWithSoundOff() {
    // What the sound button does when it turns the sound off, minus its click.
    sound_On_Off = 0;
    engine::audio().setBackgroundMusicVolume(0.0f);
    engine::audio().setEffectsVolume(0.0f);
}

void enterBackground() {
    // A paused app may lose its graphics context: what the child made in render textures (the
    // bath's canvas, a photo) is kept now, while the context is still there.
    engine::Director::instance().preserveGraphics();
    if (auto* app = engine::Application::instance()) app->applicationDidEnterBackground();
}

void enterForeground() {
    if (auto* app = engine::Application::instance()) app->applicationWillEnterForeground();
}

}  // namespace quimbletoft
