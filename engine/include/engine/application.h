// The application object: the game subclasses it once and the engine calls it when the
// game has started and when it goes to the background and comes back.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or null before it is created.
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: removes the stale temporaries of killed runs from the writable
    // folder, then calls applicationDidFinishLaunching(). Returns 0 on success.
    int run();
};

}  // namespace engine
