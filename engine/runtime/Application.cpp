/*
 * Records the most recently constructed application as the process-wide instance, cleared on
 * destruction only if still current, and passes the animation interval to the Director.
 */
#include "engine/runtime/Application.h"

#include "engine/runtime/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(float interval) { Director::getInstance()->setAnimationInterval(interval); }

}  // namespace engine
