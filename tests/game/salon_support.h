#pragma once
// The hair salon on a stand-in tidy-up room: a mediator holding a girl whose hair slots show
// which skin they come from, the salon put on it as the comb would, and a child's hands —
// tapping a hairstyle, pressing a tray tool and drawing it along markers or onto the head.
#include <string>
#include <vector>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonJson.h"
#include "game/app/GameReaderManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/DressUpMediator2.h"
#include "game/rooms/UI_zhengli.h"
#include "tests/game/scene_fixture.h"

namespace salon_test {

// Each hair attachment carries its skin's number in x.
inline const char* kGirlJson = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "_hair1_guanka4", "bone": "root", "attachment": "hair"},
            {"name": "hair1_guanka4", "bone": "root", "attachment": "fringe"}],
  "skins": [
    {"name": "pifu1", "attachments": [{"slot": "_hair1_guanka4", "name": "hair", "x": 1},
                                      {"slot": "hair1_guanka4", "name": "fringe", "x": 1}]},
    {"name": "pifu2", "attachments": [{"slot": "_hair1_guanka4", "name": "hair", "x": 2},
                                      {"slot": "hair1_guanka4", "name": "fringe", "x": 2}]},
    {"name": "pifu3", "attachments": [{"slot": "_hair1_guanka4", "name": "hair", "x": 3},
                                      {"slot": "hair1_guanka4", "name": "fringe", "x": 3}]},
    {"name": "pifu4", "attachments": [{"slot": "_hair1_guanka4", "name": "hair", "x": 4},
                                      {"slot": "hair1_guanka4", "name": "fringe", "x": 4}]},
    {"name": "pifu5", "attachments": [{"slot": "_hair1_guanka4", "name": "hair", "x": 5},
                                      {"slot": "hair1_guanka4", "name": "fringe", "x": 5}]}
  ]})";

// The room beneath: it counts the touches that reach it.
class RoomStandIn : public ButtonMediator {
public:
    static RoomStandIn* create() { return engine::createObject<RoomStandIn>(); }
    bool onTouchBeganVirtual(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class SalonTest : public testing_support::SceneTest {
protected:
    explicit SalonTest(engine::Size window = engine::Size(768, 1024)) : SceneTest(window) {}

    // The salon as the comb opens it, with the choices fanned in.
    DressUpMediator2* open() {
        start(4);
        room = RoomStandIn::create();
        GameScene::gameScene->addChild(room);
        girl = SpineNode::createWithData(engine::readSkeletonJson(kGirlJson, nullptr, 1, "girl"));
        girl->setSkin("pifu1");
        room->addChild(girl);
        salon = DressUpMediator2::create();
        room->addChild(salon);
        salon->setUserDataNode(girl);
        harness().seconds(1.1f);
        return salon;
    }
    // The tidy-up room with its tools in, and the salon its comb opens on the girl's head.
    DressUpMediator2* openFromTidyUp() {
        GameSceneHouses::overrideContentForTesting(4, &UI_zhengli::createRoom);
        start(4);
        tidyUp = UI_zhengli::zhengliInstance;
        if (!tidyUp) return nullptr;
        harness().seconds(0.3f);
        tidyUp->initUI();
        harness().seconds(0.6f);
        engine::Node* comb = GameOther::seekNodeByName(tidyUp->getToolLayer(), "shuzi_guanka4");
        engine::Node* head = GameOther::seekNodeByName(tidyUp->getReaderUINode(), "toucontact");
        harness().drag(at(comb), at(head), 0.3f);
        salon = dynamic_cast<DressUpMediator2*>(tidyUp->getSalon());
        girl = tidyUp->getGirl();
        harness().seconds(1.1f);
        return salon;
    }
    // Taps a hairstyle and waits for the mirrors, the stages and the tray.
    void choose(int style) {
        engine::Node* panel = GameReaderManager::getNodeFromParent(salon->getSalonNode(), "faxingxuanze");
        harness().tap(at(
            GameReaderManager::getNodeFromParent(panel, "xuanze" + std::to_string(style + 1) + "_guanka4")));
        harness().seconds(1.7f);
    }
    // A design-frame point of the salon layout in window points.
    engine::Vec2 design(float x, float y) const {
        return salon->getSalonNode()->convertToWorldSpace(engine::Vec2(x, y));
    }
    std::string shownTool() const {
        engine::Node* tool = salon->getShownTool();
        return tool ? tool->getName() : "";
    }
    // The markers of trail group `group` of the chosen hairstyle ("group_k"), in stroke order.
    std::vector<engine::Node*> markers(int group) const {
        std::vector<engine::Node*> out;
        engine::Node* groups = salon->getStepsNode()->getChildren().at(size_t(salon->getHairstyle() + 4));
        for (engine::Node* m : groups->getChildren())
            if (m->getName().rfind(std::to_string(group) + "_", 0) == 0) out.push_back(m);
        return out;
    }
    // Where the finger goes so that the comb's teeth (or the tie) are on `marker`.
    engine::Vec2 grip(engine::Node* marker, bool comb) const {
        engine::Vec2 p = at(marker);
        if (comb) p.x += 150 * 0.54f * GameOther::getWindowBigScale();
        return p;
    }
    // Presses the shown tool and moves the finger through `points`, a frame each; the finger
    // stays down.
    void press(const std::vector<engine::Vec2>& points) {
        engine::Vec2 from = at(salon->getShownTool());
        harness().touchDown(from);
        harness().touchMove(from + engine::Vec2(0, 2));
        last = from;
        for (engine::Vec2 p : points) harness().touchMove(last = p);
    }
    // Lifts the finger where it is.
    void release() { harness().touchUp(last); }
    // Draws the shown comb or tie along a group, marker by marker, and lets go once the
    // stroke has taken.
    void stroke(int group) {
        bool comb = shownTool() == "shuzi_guanka4";
        int before = salon->getStep();
        press({});
        for (engine::Node* m : markers(group)) {
            if (salon->getStep() != before) break;
            harness().touchMove(last = grip(m, comb));
        }
        release();
    }
    // Takes the shown tool onto the hair (or, for the spray, the head) and lets go.
    void onHead() {
        press({design(420, 640)});
        release();
    }
    // Lets the salon finish what the last tool started: stage fades, flying copies, the tray.
    void settle() {
        auto busy = [&] {
            for (SpineNode* stage : salon->getStages())
                if (stage->getNumberOfRunningActions()) return true;
            engine::Node* tray = salon->getTray();
            return salon->getChildren().size() > 2 || (tray && tray->getNumberOfRunningActions());
        };
        for (int frame = 0; frame < 600 && busy(); ++frame) harness().frames(1);
    }
    // The skin number the girl's hair slots show.
    int girlHair(const char* slot) const {
        auto* region = dynamic_cast<const engine::RegionAttachment*>(girl->findSlot(slot)->getAttachment());
        return region ? int(region->x) : 0;
    }

    RoomStandIn* room = nullptr;
    UI_zhengli* tidyUp = nullptr;
    SpineNode* girl = nullptr;
    DressUpMediator2* salon = nullptr;
    engine::Vec2 last;
};

}  // namespace salon_test
