#pragma once
// The application object: launch, background and foreground. One per process, created by
// the runner on the heap. Main thread only.
#include "engine/runtime/Application.h"

class GameApp : public engine::Application {
public:
    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};
