#include "game/app/StartScene.h"

#include "engine/scene/Label.h"
#include "engine/runtime/Director.h"

using namespace engine;

bool StartScene::isSound = true;

// TITLE SCREEN SWITCH: until the title screen is built, the logo hands over to this
// placeholder: the game's name on a pastel background.
Scene* StartScene::createScene(bool /*fromGame*/) {
    Scene* scene = Scene::create();
    Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(250, 228, 206, 255)));
    Label* title = Label::createWithSystemFont("Amber Trail", "", 48);
    title->setPosition(win.width / 2, win.height / 2);
    title->setColor(Color3B(150, 90, 60));
    title->setName("placeholder_title");
    scene->addChild(title);
    return scene;
}
