#include "engine/application.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

}  // namespace engine
