/*
 * Runs a stage of four musicians, each held by a lock that opens once the matching level is done.
 * onEnter builds the skeletons a single time and freezes those whose lock is not yet marked open
 * in yeyingUnlockVector; initUI then plays the release for locks newly earned in guankaDoneVector,
 * so it needs the skeletons in place. A tap on a free musician starts a performance that ends
 * after a set number of loops. A tap on a grey one opens a dialog whose yes button leads to the
 * room where that lock is earned.
 */
#include "game/rooms/UI_yeying.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/House.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/state/GameData.h"

using namespace engine;

UI_yeying* UI_yeying::yeyingInstance = nullptr;

namespace {

constexpr const char* kTag = "UI_yeying";

// A musician's row number and its lock number are different things. Row 1, Alina, has lock 2,
// which roomOfLock maps to kHouseTidyUp; _musicians and _playCounts go by row, the flag lists and
// lock nodes by lock.
struct Musician {
    const char* skeleton;
    Vec2 position;
    float scale;  // 0: as loaded
    int lock;
    int lastCount;  // the performance count after which it rests again
    const char* sound;
};
const Musician kMusicianTable[UI_yeying::kMusicians] = {
    {"guanka6_Chris", {360, 332}, 0, 3, 5, "yueqi_chris.mp3"},
    {"guanka6_Alina", {156, 331}, 0, 2, 2, "yueqi_alina.mp3"},
    {"guanka6_velda", {-23, 83}, 0.5f, 0, 1, "yueqi_velda.mp3"},
    {"guanka6_kongque", {348, 91}, 0, 1, 4, "yueqi_kongque.mp3"},
};
// The row of "guanka6_velda" in the table above; it has to follow if the rows are reordered.
constexpr int kVelda = 2;

// A button still at scale 0 has not appeared yet, whatever a degenerate transform answers.
bool pressed(Node* button, Vec2 point) {
    return button && button->getScaleX() != 0 && button->getScaleY() != 0 &&
           GameOther::getIsClickNode(button, point, false);
}

Node* stageNode(int slot) {
    return GameMain::gameMainInstance ? GameMain::gameMainInstance->getStageNode(slot) : nullptr;
}

Node* childAt(Node* node, size_t index) {
    if (!node || index >= node->getChildren().size()) return nullptr;
    return node->getChildren()[index];
}

}  // namespace

int UI_yeying::lockOf(int musician) {
    return musician >= 0 && musician < kMusicians ? kMusicianTable[musician].lock : -1;
}

// Lock 0 is answered by the default branch, as is any number outside 0 to 3.
int UI_yeying::roomOfLock(int lock) {
    switch (lock) {
        case 1:
            return kHousePeacock;
        case 2:
            return kHouseTidyUp;
        case 3:
            return kHouseTreatment;
        default:
            return kHouseDressUp;
    }
}

void UI_yeying::resetClassState() {
    yeyingInstance = nullptr;
}

UI_yeying::~UI_yeying() {
    if (yeyingInstance == this) yeyingInstance = nullptr;
}

void UI_yeying::onEnter() {
    yeyingInstance = this;
    _active = true;
    _playCounts.fill(0);
    GameMediator::instance = this;
    // The room answers every touch itself: the generic press would pick a held musician up.
    setClaimsEveryTouch(true);
    // The skeletons and locks are set up on the first entry only, while the play counts start from
    // zero on every entry.
    if (!_built) {
        _built = true;
        initSkeleton();
    }
    if (GameScene::gameScene)
        if (Node* menu = GameScene::gameScene->getMenuLayer()) menu->setVisible(false);
    ButtonMediator::onEnter();
}

void UI_yeying::onExit() {
    // Each pointer is cleared only if it still names this room, so a room that registered itself
    // in the meantime is not wiped out.
    if (yeyingInstance == this) yeyingInstance = nullptr;
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

SpineNode* UI_yeying::getMusician(int index) const {
    return index >= 0 && index < kMusicians ? _musicians[size_t(index)] : nullptr;
}

Node* UI_yeying::getDialog() const {
    return GameReaderManager::getNodeFromParent(stageNode(2), "duihuakuang");
}

// Locks count from 0 but their nodes from 1: lock 2 is "suo3".
Node* UI_yeying::getLockNode(int lock) const {
    return GameReaderManager::getNodeFromParent(stageNode(2), "suo" + std::to_string(lock + 1));
}

void UI_yeying::initSkeleton() {
    Node* parent = getReaderUINode() ? getReaderUINode() : this;
    std::weak_ptr<int> alive = _alive;
    for (int i = 0; i < kMusicians; ++i) {
        const Musician& m = kMusicianTable[i];
        SpineNode* musician = GameOther::create_skeleton(parent, m.skeleton, "daiji", m.position);
        // A skeleton that fails to load leaves a null slot in _musicians, which is why the other
        // methods check each entry before use.
        if (!musician) continue;
        musician->setName(m.skeleton);
        if (m.scale > 0) musician->setScale(m.scale);
        musician->setCompleteListener([this, i, alive](TrackEntry* entry) {
            if (!alive.expired() && entry) onMusicianComplete(i, entry->getAnimationName());
        });
        // Blends both ways, so neither starting nor ending a performance jumps from one pose to
        // the other.
        musician->setMix("daiji", "dongtai", kMix);
        musician->setMix("dongtai", "daiji", kMix);
        _musicians[size_t(i)] = musician;
    }
    Node* front = stageNode(1);
    _foreground = GameOther::create_skeleton(front ? front : this, "guanka6_beijing_qianceng", "animation",
                                             Vec2(384, 512));
    if (_foreground) _foreground->setName("guanka6_beijing_qianceng");

    const GameData::FlagList& shown = GameData::getInstance()->yeyingUnlockVector;
    for (int lock = 0; lock < kMusicians; ++lock) {
        Node* node = getLockNode(lock);
        // This asks whether the release has been shown, not whether the level is done. A lock
        // earned but not yet shown therefore starts out grey, and unLocking can play its opening.
        if (GameData::flagAt(shown, lock, "yeyingUnlockVector")) {
            if (Node* padlock = childAt(node, 1)) padlock->setVisible(false);
        } else {
            for (int i = 0; i < kMusicians; ++i)
                if (kMusicianTable[i].lock == lock && _musicians[size_t(i)]) {
                    // Time scale 0 freezes the resting animation that is already set; release puts
                    // it back to 1.
                    _musicians[size_t(i)]->setTimeScale(0);
                    GameOther::setGray(_musicians[size_t(i)]);
                }
        }
        if (Node* burst = childAt(node, 0)) burst->setVisible(false);
        if (!node) log(kTag, "guanka6.csb has no lock node %d", lock + 1);
    }
}

void UI_yeying::onMusicianComplete(int index, const std::string& animation) {
    if (animation != "dongtai") return;
    SpineNode* musician = _musicians[size_t(index)];
    int& count = _playCounts[size_t(index)];
    // The count goes up at the end of each loop and must exceed lastCount. Velda, with 1, rests
    // after her second loop; Chris, with 5, after his sixth. The reset to 0 gives the next
    // performance its full length.
    if (++count > kMusicianTable[index].lastCount) {
        count = 0;
        if (musician) musician->setAnimation(0, "daiji", true);
    }
}

void UI_yeying::initUI() {
    MenuLayer::showForRoomStart();
    unLocking();
}

// The flag is set before the animation starts, so a second call does not replay it, and leaving
// halfway still finds the musician free on a later visit.
void UI_yeying::unLocking() {
    GameData* data = GameData::getInstance();
    // Counts the locks being opened now, not the lock numbers. If only locks 1 and 3 are due, they
    // wait 0 and one kReleaseStep, with no gap for lock 2.
    int j = 0;
    for (int lock = 0; lock < kMusicians; ++lock) {
        if (!GameData::flagAt(data->guankaDoneVector, lock, "guankaDoneVector") ||
            GameData::flagAt(data->yeyingUnlockVector, lock, "yeyingUnlockVector"))
            continue;
        GameData::setFlagAt(data->yeyingUnlockVector, lock, true, "yeyingUnlockVector");
        Node* node = getLockNode(lock);
        Node* burst = childAt(node, 0);
        Node* padlock = childAt(node, 1);
        float wait = float(j) * kReleaseStep;
        std::weak_ptr<int> alive = _alive;
        auto releaseIt = CallFunc::create([this, lock, alive] {
            if (!alive.expired()) release(lock);
        });
        if (burst) {
            // Two actions run on the burst side by side. One shows and grows it, frees the
            // musician at wait + 0.4 s, then holds and fades it until wait + 3.9 s; the other
            // turns it for 6 s, long enough to outlast the fade.
            burst->setScale(0);
            burst->runAction(Sequence::create(DelayTime::create(wait + 0.2f), Show::create(),
                                              EaseBackOut::create(ScaleTo::create(0.2f, 1)), releaseIt,
                                              DelayTime::create(3.0f), FadeOut::create(0.5f)));
            burst->runAction(
                Sequence::create(DelayTime::create(wait), Repeat::create(RotateBy::create(2.0f, 180), 3)));
        } else {
            // No burst to time it: free the musician at the moment the burst would have grown.
            runAction(Sequence::create(DelayTime::create(wait + 0.4f), releaseIt));
        }
        // The padlock is gone at wait + 0.2 s, just as the burst appears.
        if (padlock)
            padlock->runAction(
                Sequence::create(DelayTime::create(wait), EaseBackOut::create(ScaleTo::create(0.2f, 0))));
        ++j;
    }
}

void UI_yeying::release(int lock) {
    for (int i = 0; i < kMusicians; ++i) {
        SpineNode* musician = _musicians[size_t(i)];
        if (kMusicianTable[i].lock != lock || !musician) continue;
        GameOther::setWhite(musician);
        musician->setTimeScale(1);
    }
}

void UI_yeying::describeRoom(RoomDump& room) const {
    room.set("active", _active);
    room.set("playCounts", std::vector<int>(_playCounts.begin(), _playCounts.end()));
    room.set("alertLock", _alertLock);
    Node* dialog = getDialog();
    room.set("dialog", dialog && dialog->isVisible());
}

void UI_yeying::playEffect(int index) {
    if (index < 0 || index >= kMusicians) return;
    GameSoundManager::getInstance()->playEffect(kMusicianTable[index].sound);
}

// The lock is stored first because tapDialog needs it to find the room. Opening takes 1.3 s: the
// dialog grows until 0.5 s, yes from 0.5 to 1.0 s, no from 0.8 to 1.3 s. Closing takes as long,
// with the buttons shrinking before the dialog does.
void UI_yeying::alertShowOrHide(bool show, int lock) {
    _alertLock = lock;
    Node* dialog = getDialog();
    if (!dialog) {
        log(kTag, "guanka6.csb has no \"duihuakuang\"");
        return;
    }
    Node* yes = GameReaderManager::getNodeFromParent(dialog, "yes_guanka6");
    Node* no = GameReaderManager::getNodeFromParent(dialog, "no_guanka6");
    if (show) {
        dialog->setScale(0);
        dialog->setVisible(true);
        dialog->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
        // Children 1 to 4 are treated as the four texts, so their order in the stage matters. All
        // are hidden before the lock's own is shown, for lock 2 "wenzi3_guanka6".
        for (size_t i = 1; i <= 4; ++i)
            if (Node* text = childAt(dialog, i)) text->setVisible(false);
        std::string name = "wenzi" + std::to_string(lock + 1) + "_guanka6";
        if (Node* text = GameReaderManager::getNodeFromParent(dialog, name)) text->setVisible(true);
        for (auto [button, delay] : {std::pair{yes, 0.5f}, std::pair{no, 0.8f}}) {
            if (!button) continue;
            button->setScale(0);
            button->setVisible(true);
            button->runAction(
                Sequence::create(DelayTime::create(delay), EaseBackOut::create(ScaleTo::create(0.5f, 1))));
        }
    } else {
        if (yes) yes->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
        if (no)
            no->runAction(
                Sequence::create(DelayTime::create(0.3f), EaseBackIn::create(ScaleTo::create(0.5f, 0))));
        // The final Hide is what gives touches back to the musicians, since onTouchBeganVirtual
        // sends them to the dialog for as long as it is visible.
        dialog->runAction(Sequence::create(DelayTime::create(0.8f),
                                           EaseBackIn::create(ScaleTo::create(0.5f, 0)), Hide::create()));
    }
}

bool UI_yeying::onTouchBeganVirtual(Touch* touch) {
    if (!_active) return true;
    Vec2 point = touch->getLocation();
    Node* dialog = getDialog();
    if (dialog && dialog->isVisible())
        tapDialog(dialog, point);
    else
        tapMusician(point);
    return false;
}

void UI_yeying::tapDialog(Node* dialog, Vec2 point) {
    Node* yes = GameReaderManager::getNodeFromParent(dialog, "yes_guanka6");
    Node* no = GameReaderManager::getNodeFromParent(dialog, "no_guanka6");
    if (pressed(yes, point)) {
        GameOther::anniuEffect1(yes);
        // Worked out now and captured by value, so the delayed callback does not depend on
        // _alertLock.
        int room = roomOfLock(_alertLock);
        runAction(Sequence::create(DelayTime::create(kYesDelay), CallFunc::create([room] {
                                       if (GameScene::gameScene)
                                           GameScene::gameScene->setLoading(GameScene::gameScene, room, 0);
                                   })));
        alertShowOrHide(false, _alertLock);
        // Turns away further touches during the delay, so the change of room is requested once.
        _active = false;
        return;
    }
    // Yes is tried before this check, no after it. No therefore waits until the dialog has
    // finished moving, and a second press cannot start the closing again while it runs.
    if (dialog->getNumberOfRunningActions() != 0) return;
    if (pressed(no, point)) {
        GameOther::anniuEffect1(no);
        alertShowOrHide(false, _alertLock);
    }
}

// Goes from the last row to the first, so where two musicians overlap the later row wins. The
// first hit ends the search even if that musician does nothing.
void UI_yeying::tapMusician(Vec2 point) {
    for (int i = kMusicians - 1; i >= 0; --i) {
        SpineNode* musician = _musicians[size_t(i)];
        if (!musician) continue;
        // Velda stands at half scale; she is also tried at her unscaled size.
        bool hit = (i == kVelda && GameOther::getIsSkeletonNode(musician, musician, point, false)) ||
                   GameOther::getIsSkeletonNode(musician, musician, point, true);
        if (!hit) continue;
        // The grey tint doubles as the locked state: initSkeleton sets it and release removes it.
        if (GameOther::isGray(musician)) {
            alertShowOrHide(true, kMusicianTable[i].lock);
        } else if (musician->getAnimationName(0) == "daiji") {
            playEffect(i);
            musician->setAnimation(0, "dongtai", true);
        }
        return;
    }
}
