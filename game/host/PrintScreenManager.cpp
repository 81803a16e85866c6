/*
 * Renders the game scene into one reused texture, writes that picture to a path supplied by the
 * host, and then asks the host to keep, share or mail it. A capture clears the busy flag and the
 * first save request sets it, so several requests for the same photo share one write but each send
 * their own notification.
 */
#include "game/host/PrintScreenManager.h"

#include <filesystem>
#include <system_error>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameScene.h"
#include "game/host/HostBridge.h"

using namespace engine;

namespace {
constexpr const char* kTag = "PrintScreen";
}

PrintScreenManager* PrintScreenManager::getInstance() {
    // Allocated once and not deleted, so the delayed callbacks that hold a plain pointer to it
    // stay valid.
    static PrintScreenManager* instance = new PrintScreenManager();
    return instance;
}

void PrintScreenManager::resetForTesting() {
    _photoTexture = nullptr;
    _saveBusy = false;
    _saveMode = kKeep;
}

RenderTexture* PrintScreenManager::printScreen() {
    // A new capture makes the written file out of date, so the next request has to write again.
    _saveBusy = false;
    if (!_photoTexture) {
        Size win = Director::getInstance()->getWinSize();
        _photoTexture = RenderTexture::create(float(int(win.width)), float(int(win.height)));
        if (!_photoTexture) return nullptr;
    }
    GameScene* scene = GameScene::gameScene;
    if (!scene) {
        log(kTag, "printScreen: no game scene to capture");
        // Cleared so that an earlier photo does not show up as the new one.
        _photoTexture->clear(0, 0, 0, 0);
        return _photoTexture.get();
    }

    // Holds just the nodes that were visible, so restoring them does not reveal panels the room
    // had hidden itself.
    std::vector<Node*> hidden;
    if (auto* room = scene->roomHooks<PhotoRoomHooks>())
        for (Node* node : room->nodesHiddenInPhoto())
            if (node && node->isVisible()) {
                node->setVisible(false);
                hidden.push_back(node);
            }
    Node* menu = scene->getMenuLayer();
    bool menuVisible = menu && menu->isVisible();

    _photoTexture->beginWithClear(0, 0, 0, 0);
    if (menu) menu->setVisible(false);
    _photoTexture->visit(scene);
    _photoTexture->end();

    for (Node* node : hidden) node->setVisible(true);
    // Everything hidden for the drawing is put back here; an early return added above would leave
    // the menu and panels invisible.
    if (menu) menu->setVisible(menuVisible);
    return _photoTexture.get();
}

void PrintScreenManager::savePrintScreen() {
    _saveMode = kKeep;
    beginSavePrintScreen();
}

void PrintScreenManager::sharePrintScreen() {
    _saveMode = kShare;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    _saveMode = kMail;
    beginSavePrintScreen();
}

bool PrintScreenManager::writePicture() {
    if (!_photoTexture) {
        log(kTag, "no capture to write");
        return false;
    }
    std::optional<std::string> path = HostBridge::callString("getSDPictures");
    if (!path || path->empty()) {
        log(kTag, "the host gave no picture path; the photo is not written");
        return false;
    }
    // The host picks the folder; make sure it exists. The path goes to the file system only.
    std::filesystem::path file(*path);
    // A bare file name has no folder to create. A folder that cannot be created is logged and the
    // write is still tried.
    if (file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) log(kTag, "%s: cannot create the folder: %s", path->c_str(), error.message().c_str());
    }
    return _photoTexture->saveToFile(*path, true);
}

void PrintScreenManager::beginSavePrintScreen() {
    if (!_saveBusy) writePicture();
    _saveBusy = true;
    Scene* running = Director::getInstance()->getRunningScene();
    // The delay is an action and needs a running scene; without one the host is told at once.
    if (!running) {
        savePrintScreening();
        return;
    }
    // Each request tells the host what it asked for, whatever is asked next meanwhile.
    const int mode = _saveMode;
    running->runAction(Sequence::create(DelayTime::create(kNotifyDelay),
                                        CallFunc::create([this, mode] { notifyHost(mode); })));
}

void PrintScreenManager::savePrintScreening() {
    notifyHost(_saveMode);
}

void PrintScreenManager::notifyHost(int mode) {
    switch (mode) {
        case kKeep:
            HostBridge::callVoid("savePrintScreen");
            break;
        case kShare:
            HostBridge::callVoid("sharePrintScreen");
            break;
        case kMail:
            HostBridge::callVoid("sendEmailPrintScreen");
            break;
        default:
            log(kTag, "save mode %d has no host call", mode);
            break;
    }
}
