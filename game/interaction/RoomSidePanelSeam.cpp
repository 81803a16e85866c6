/*
 * Builds and drives an item list and its icons while the caller holds only plain Node pointers.
 * The list and icon functions cast each node back to its real class, so null or a node of another
 * class is ignored, or answered with false or null. createList leaves the table's move flag off,
 * and the caller turns it on through setListMovable.
 */
#include "game/interaction/RoomSidePanelSeam.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListMediator.h"

using namespace engine;

namespace {
ListMediator* asList(Node* list) {
    // dynamic_cast gives null for a null pointer as well as for another class, so callers need a
    // single check.
    return dynamic_cast<ListMediator*>(list);
}
}  // namespace

namespace PanelSeam {

void forgetListTouchState() {
    GameOther::forgetListPress();
}

void clearEffect() {
    GameOther::clearEffect();
}

void anniuEffect1(Node* node) {
    if (node) GameOther::anniuEffect1(node);
}

Node* createList(const std::vector<Node*>& icons, Size viewSize, Vec2 startOffset) {
    // Nulls and nodes that are not a ListIconMediator are dropped, so the list may hold fewer
    // items than `icons`.
    std::vector<ListIconMediator*> items;
    for (Node* icon : icons)
        if (auto* item = dynamic_cast<ListIconMediator*>(icon)) items.push_back(item);
    ListMediator* list = ListMediator::create();
    list->setListView(items, true, viewSize, false);
    if (TableView* table = list->getTableView()) table->setMoveEnabled(false);
    list->runSlideEnd(startOffset);
    return list;
}

void runListOpening(Node* list) {
    if (ListMediator* l = asList(list)) l->runEndSlideStart();
}

void setListMovable(Node* list, bool movable) {
    if (ListMediator* l = asList(list))
        if (TableView* table = l->getTableView()) table->setMoveEnabled(movable);
}

bool isListMoving(Node* list) {
    ListMediator* l = asList(list);
    TableView* table = l ? l->getTableView() : nullptr;
    Node* container = table ? table->getContainer() : nullptr;
    // Only running actions on the container count; a missing list, table or container reads as not
    // moving.
    return container && container->getNumberOfRunningActions() > 0;
}

Node* createListIcon(int index, Sprite* picture, const std::string& badge, const std::string& plate,
                     Node* room) {
    GameListIconMediator* icon = GameListIconMediator::initSprite(index, picture, badge, "", plate);
    if (!icon) return nullptr;
    icon->setisvertical(true);
    icon->setparentNode(room);
    return icon;
}

Sprite* iconPicture(Node* icon) {
    auto* item = dynamic_cast<ListIconMediator*>(icon);
    return item ? item->getPicture() : nullptr;
}

}  // namespace PanelSeam
