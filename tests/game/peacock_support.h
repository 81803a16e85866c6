#pragma once
// The peacock room driven as a child plays it: its category buttons, its list (tapped,
// scrolled and pulled out sideways), the tail's feather areas and the colour wheel, all
// through touches on the built pack.
#include <string>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameReaderManager.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_kongque.h"
#include "tests/game/scene_fixture.h"

namespace peacock_test {

class PeacockTest : public testing_support::SceneTest {
protected:
    PeacockTest() { GameSceneHouses::overrideContentForTesting(kHousePeacock, &UI_kongque::createRoom); }

    // The room with its buttons in (the story card stands aside).
    UI_kongque* open() {
        start(kHousePeacock);
        UI_kongque* room = UI_kongque::kongqueInstance;
        if (!room) return nullptr;
        room->initUI();
        harness().seconds(3.0f);
        return room;
    }
    engine::Node* button(int list) const {
        engine::Node* column =
            GameReaderManager::getNodeFromParent(UI_kongque::kongqueInstance->getUILayout(), "weidianji");
        return GameReaderManager::getNodeFromParent(column, "button" + std::to_string(list + 1) + "_guanka3");
    }
    // Taps the category button and lets the panel, the list and the wheel settle.
    void openList(int list) {
        harness().tap(at(button(list)));
        harness().seconds(1.0f);
    }
    engine::Sprite* picture(int item) const {
        const auto& icons = UI_kongque::kongqueInstance->getSidePanel()->getIcons();
        auto* icon = dynamic_cast<ListIconMediator*>(icons.at(size_t(item)));
        return icon ? icon->getPicture() : nullptr;
    }
    // Scrolls the list until the item stands inside the list area, and answers where.
    engine::Vec2 itemAt(int item) {
        engine::Node* area = UI_kongque::kongqueInstance->getListArea();
        float low = area->convertToWorldSpace(engine::Vec2(0, 0)).y;
        float high = area->convertToWorldSpace(engine::Vec2(0, area->getContentSize().height)).y;
        float x = at(area).x;
        for (int tries = 0; tries < 6; ++tries) {
            const auto& icons = UI_kongque::kongqueInstance->getSidePanel()->getIcons();
            engine::Node* icon = icons.at(size_t(item));
            // An icon out of view is in no cell: scroll towards it from one that is.
            bool shown = icon->getParent() && icon->getParent()->getParent();
            engine::Vec2 p = at(picture(item));
            if (shown && p.y > low + 45 && p.y < high - 45) return p;
            int seen = 0;
            while (seen < int(icons.size()) &&
                   !(icons[size_t(seen)]->getParent() && icons[size_t(seen)]->getParent()->getParent()))
                ++seen;
            bool later = shown ? p.y < low + 45 : item > seen;
            float dy = later ? 130.0f : -130.0f;
            engine::Vec2 from(x, (low + high) / 2 - dy / 2);
            harness().drag(from, from + engine::Vec2(0, dy), 0.3f);
            harness().seconds(1.0f);
        }
        return at(picture(item));
    }
    void tapItem(int item) {
        harness().tap(itemAt(item));
        harness().frames(2);
    }
    // Presses the item and pulls it out sideways (the fifth move, 60 across, starts the
    // pull-out); the finger stays down.
    engine::Vec2 pullOut(int item) {
        engine::Vec2 p = itemAt(item);
        harness().touchDown(p);
        for (int i = 1; i <= 5; ++i) harness().touchMove(p + engine::Vec2(-12.0f * float(i), 0));
        return p + engine::Vec2(-60, 0);
    }
    // Moves the finger from `from` to `to` in 20 steps.
    void moveFinger(engine::Vec2 from, engine::Vec2 to) {
        for (int i = 1; i <= 20; ++i) harness().touchMove(from + (to - from) * (float(i) / 20));
    }
    // Pulls the item out and drops it at `to`.
    void dragItem(int item, engine::Vec2 to) {
        engine::Vec2 from = pullOut(item);
        moveFinger(from, to);
        harness().touchUp(to);
        harness().frames(1);
    }
    engine::Node* area(int slot) const {
        engine::Node* areas =
            GameReaderManager::getNodeFromParent(UI_kongque::kongqueInstance->getUILayout(), "weiba");
        return areas->getChildren().at(size_t(slot));
    }
    engine::Node* palette() const {
        return GameReaderManager::getNodeFromParent(UI_kongque::kongqueInstance->getPaletteLayout(),
                                                    "tiaoseban_guanka3");
    }
    // A finger on the palette away from its centre button moves by `by` in one step.
    void turnWheel(engine::Vec2 by) {
        engine::Vec2 p = at(palette()) + engine::Vec2(0, 80);
        harness().touchDown(p);
        harness().touchMove(p + by);
        harness().touchUp(p + by);
        harness().frames(1);
    }

    // The region a slot shows, and the region a skin holds for it.
    static std::string shown(const std::string& slot) {
        engine::Slot* s = UI_kongque::kongqueInstance->getPeacock()->findSlot(slot);
        auto* region = s ? dynamic_cast<const engine::RegionAttachment*>(s->getAttachment()) : nullptr;
        return region ? region->path : "";
    }
    static std::string inSkin(const std::string& skin, const std::string& slot) {
        const engine::SkeletonData& data =
            UI_kongque::kongqueInstance->getPeacock()->getSkeleton()->getData();
        const engine::Skin* s = data.findSkin(skin);
        if (!s) return "?";
        int index = data.findSlotIndex(slot);
        for (const auto& entry : s->getEntries())
            if (entry.slotIndex == index)
                if (auto* region = dynamic_cast<const engine::RegionAttachment*>(entry.attachment.get()))
                    return region->path;
        return "?";
    }
    static std::string tail(int slot) { return shown(UI_kongque::tailSlot(slot)); }
    static std::string pattern(int slot) { return shown(UI_kongque::patternSlot(slot)); }
    static std::string collar() { return shown("lingyu4_6_guanka3"); }
    static std::string tailSkin(int number, int slot) {
        return inSkin(UI_kongque::skinName(number), UI_kongque::tailSlot(slot));
    }
    static std::string patternSkin(int number, int slot) {
        return inSkin(UI_kongque::skinName(number), UI_kongque::patternSlot(slot));
    }
    static std::string collarSkin(int number) {
        return inSkin(UI_kongque::skinName(number), "lingyu4_6_guanka3");
    }
    static std::string initialTail() { return inSkin("chushi", UI_kongque::tailSlot(0)); }
};

}  // namespace peacock_test
