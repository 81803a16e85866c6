#pragma once
// The treatment room on the built pack, driven by touches: open it past its story card,
// press tools, rub them over the patient and read back his slots.
#include <functional>
#include <optional>
#include <string>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliao.h"
#include "tests/game/scene_fixture.h"

namespace treatment_test {

class TreatmentTest : public testing_support::SceneTest {
protected:
    explicit TreatmentTest(engine::Size window = engine::Size(768, 1024)) : SceneTest(window) {
        GameSceneHouses::overrideContentForTesting(5, &UI_zhiliao::createRoom);
    }

    // The room with its tools in, as the story card leaves it.
    UI_zhiliao* open() {
        start(5);
        UI_zhiliao* room = UI_zhiliao::zhiliaoInstance;
        if (!room) return nullptr;
        harness().seconds(0.5f);  // the card's time: the tools have gone out of sight
        room->initUI();
        harness().seconds(0.6f);
        return room;
    }
    engine::Node* tool(UI_zhiliao* room, int index) const {
        return room->getToolsNode()->getChildren().at(size_t(index));
    }
    engine::Vec2 boneAt(UI_zhiliao* room, const engine::Slot* slot) const {
        return room->getPatient()->convertToWorldSpace(slot->getBone().getWorldPosition());
    }
    static float alpha(const engine::Slot* slot) { return slot->getColor().a; }
    engine::Slot* slot(UI_zhiliao* room, const std::string& name) const {
        return room->getPatient()->findSlot(name);
    }
    // The region the slot shows, "" when none.
    static std::string shown(const engine::Slot* slot) {
        auto* region = slot ? dynamic_cast<const engine::RegionAttachment*>(slot->getAttachment()) : nullptr;
        return region ? region->path : "";
    }

    // With a tool held, sweeps the finger over a grid around `around` until `changed` says the
    // tool worked there; answers that finger position (the sweep's last move was the first
    // that worked). Where the tool's working end sits is the tool picture's business.
    std::optional<engine::Vec2> sweep(engine::Vec2 around, const std::function<bool()>& changed) {
        for (int dy = -90; dy <= 90; dy += 6)
            for (int dx = -90; dx <= 90; dx += 6) {
                engine::Vec2 p = around + engine::Vec2(float(dx), float(dy));
                harness().touchMove(p);
                if (changed()) return p;
            }
        return std::nullopt;
    }
    engine::Vec2 findSpot(engine::Vec2 around, const std::function<bool()>& changed) {
        if (auto p = sweep(around, changed)) return *p;
        ADD_FAILURE() << "the tool never worked around (" << around.x << ", " << around.y << ")";
        return around;
    }
    // `count` more moves on the spot (a pixel to and fro, so each is a move).
    void rub(engine::Vec2 spot, int count) {
        for (int i = 0; i < count; ++i) harness().touchMove(spot + engine::Vec2(float(i % 2), 0));
    }
    // Holds tool `index` and rubs the slot until `done`; lets go and waits for the tool's way home.
    void treat(UI_zhiliao* room, int index, engine::Slot* target, const std::function<bool()>& done) {
        harness().touchDown(at(tool(room, index)));
        float start = alpha(target);
        engine::Vec2 spot = findSpot(boneAt(room, target), [&] { return alpha(target) != start; });
        for (int i = 0; i < 40 && !done(); ++i) rub(spot, 1);
        harness().touchUp(spot);
        harness().seconds(0.4f);
    }
};

}  // namespace treatment_test
