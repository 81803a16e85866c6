#pragma once
// The side panel ("jiazi") every room with items repeats: a panel that slides in from the
// screen edge with a scrolling list of the chosen category, category tabs that slide to
// show which is chosen, chest locks and "free" reward badges on the list icons, and the
// record of the room's used tools. One implementation; each room hands it its constants
// (SidePanelConfig) and its layout nodes. Nodes belong to the room's layouts (not owned);
// the icons of the open list are kept in GameData. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "game/state/GameData.h"

namespace engine {
class Touch;
}

struct SidePanelConfig {
    enum class Out { Right, Down };
    // Where an item's reward flag sits in its category's flag list: at the item's entry in
    // the category's reward list, or at the item's position in the list.
    enum class RewardFlag { ByEntry, ByPosition };

    // Tab node names in category order, children of the tab group; empty: a room without tabs.
    std::vector<std::string> tabNames;
    // The selected tab's picture, from the number after "button" in its name.
    std::string selectedTabPattern = "_button%d_guanka1.png";
    // The tab marking the selected x ("_button1_guanka1" in the dress-up room).
    std::string selectedTabMarker;
    // Which way the panel leaves: right by half its width or down by half its height.
    Out out = Out::Right;
    // Rooms without tabs move in only when no slide runs, some of them to (0, 0).
    bool moveInOnlyWhenIdle = false;
    bool moveInToOrigin = false;
    // Items per category, and the picture of item i of a category.
    std::function<int(int category)> itemCount;
    std::function<std::string(int category, int item)> picture;
    std::string plate;
    // Per category: (item, chest key) pairs locked until GameData::tutengVector[key].
    std::vector<std::vector<std::pair<int, int>>> lockLists;
    // Per category: the items a rewarded video unlocks, and their flags in GameData.
    std::vector<std::vector<int>> rewardLists;
    std::function<GameData::FlagList*(int category)> rewardFlags;
    RewardFlag rewardFlag = RewardFlag::ByEntry;
    // The list type (DropMediator::_curListType, 0–10) of each category; a category past
    // the end is its own type.
    std::vector<int> listTypes;
    // The list runs top to bottom (else left to right); items may be dragged out of it.
    bool vertical = true;
    bool dragOut = false;
    // Room extras: with the list type when the panel moves in, when it starts moving out,
    // and once it has slid out (hidden, list removed).
    std::function<void(int listType)> onMoveIn;
    std::function<void()> onMoveOut;
    std::function<void()> onSlidOut;
    // Tool bits that must all be set, and the room's entry in GameData::guankaDoneVector.
    int toolCount = 0;
    int doneIndex = -1;
};

class RoomSidePanel {
public:
    static constexpr int kActionTag = 99;
    static constexpr int kListTag = 100;
    static constexpr int kBadgeTag = 121;
    static constexpr float kSlideTime = 0.2f;

    // `panel`: the panel root, at its shown position; `listArea`: its list holder
    // ("quyu_touming"); `tabGroup`: the tabs' group ("weidianji") or null; `room`: the node
    // running the list's timing (the room).
    RoomSidePanel(SidePanelConfig config, engine::Node* panel, engine::Node* listArea, engine::Node* tabGroup,
                  engine::Node* room);

    bool judgeListMove() const;
    void jiaziMoveIn();
    bool jiaziMoveOut(engine::Touch* touch);
    bool decodeJiaziMove(engine::Touch* touch);
    void refreshButton(bool reset);
    void touchDownButton(engine::Node* tab);
    bool buttonTouch(engine::Vec2 point, bool onlyCheck);
    void funcButtonShow();
    void funcButtonHide();
    void initListContent(int category);
    void listRewardIconRefresh();
    // A tap on an icon of the open list that carries a reward badge (tag 121): with fewer
    // than two videos every badge goes, otherwise only this one; the item's reward flag is
    // set and the video requested. False, and nothing done, for an icon without a badge;
    // the room applies nothing either way on this tap.
    bool unlockReward(engine::Node* icon, int item);
    // The list type of `category` (listTypes, or the category itself).
    int listTypeOf(int category) const;
    // The category of the open list, -1 before the first.
    int getCategory() const { return _category; }
    // Marks tool `bit` used, then checkGongjuState.
    void setToolUsed(int bit);
    bool isToolUsed(int bit) const { return bit >= 0 && bit < 32 && (_toolBits >> unsigned(bit)) & 1u; }
    void checkGongjuState();

    engine::Node* getPanel() const { return _panel; }
    engine::Node* getList() const;
    bool isPanelIn() const { return _panelIn; }
    bool isListReady() const { return _listReady; }
    bool isPanelOut() const { return _panelOut; }
    // The icons of the open list, in item order.
    const std::vector<engine::Node*>& getIcons() const { return _icons; }
    const SidePanelConfig& config() const { return _config; }

private:
    std::string badgeFor(int category, int item, bool rewardReady) const;
    // The index of `item`'s flag in its category's flag list, or -1 when it is no reward item.
    int rewardFlagIndex(int category, int item) const;
    float tabOutX() const { return _tabOutX; }

    SidePanelConfig _config;
    engine::Node* _panel;
    engine::Node* _listArea;
    engine::Node* _tabGroup;
    engine::Node* _room;
    engine::Vec2 _panelInPosition;
    float _tabOutX = 0, _tabInX = 0;
    bool _panelIn = false;
    bool _listReady = false;
    bool _listSlidePending = false;
    bool _panelOut = true;
    unsigned _toolBits = 0;
    int _category = -1;
    std::vector<engine::Node*> _icons;  // children of the open list
    // Callbacks left on layout nodes check it, so a panel gone with its room is not touched.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
