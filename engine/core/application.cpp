#include "engine/application.h"

#include "engine/files.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

int Application::run() {
    // What a process killed mid-write left in the writable folder goes before anything is
    // written there again.
    removeStaleTemporaries(writablePath());
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace engine
