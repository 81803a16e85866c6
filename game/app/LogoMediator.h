#pragma once
// The logo screen: "Default.png" covering the window for 1.5 s, then the title screen.
#include "engine/scene/Scene.h"

class LogoMediator : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LogoMediator* create() { return engine::createObject<LogoMediator>(); }
    bool init() override;
    void onRun();
    void endCallBack();
};
