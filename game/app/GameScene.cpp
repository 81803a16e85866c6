#include "game/app/GameScene.h"

int GameScene::_houseIndex = 0;
GameScene* GameScene::gameScene = nullptr;
float GameScene::menuOffY = 0;
bool GameScene::isrefresh = false;
