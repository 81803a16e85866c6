#pragma once
// A scrolling item list: a layer owning a table view whose cells show the given icons, one
// per cell, in order. Cells are never recycled: an icon moves into whatever cell currently
// shows its index, with its origin at the cell's centre. The list reports presses, pulls
// and clicks to the icons; the rooms decide what they mean. Main thread only.
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "game/interaction/ListIconMediator.h"

class ListMediator : public engine::Layer,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    static ListMediator* create() { return engine::createObject<ListMediator>(); }
    ~ListMediator() override;
    // Forgets a press on one of its pictures (the table drops that touch silently).
    void onExit() override;

    // Keeps a reference to each icon for the list's life; `viewSize` in points.
    void setListView(const std::vector<ListIconMediator*>& icons, bool vertical, const engine::Size& viewSize,
                     bool dragOutEnabled);
    engine::TableView* getTableView() const { return _tableView; }
    const std::vector<engine::RefPtr<ListIconMediator>>& getIcons() const { return _icons; }

    // Vertical: at `offset`, then at once at the maximum offset; horizontal: the minimum.
    void runSlideEnd(engine::Vec2 offset);
    // From the minimum to the maximum offset in `duration` seconds.
    void runStartSlideEnd(float duration);
    // The items run past once in 0.5 s (horizontal min → max, vertical max → min).
    void runEndSlideStart();
    engine::Vec2 getListMinContentOffset() const;
    engine::Vec2 getListMaxContentOffset() const;
    // Vertical (list width, max(100, icon height)); horizontal (max(100, icon width), list height).
    engine::Size getIconSize(ssize_t index) const;
    void changeSeleteStyle() {}

    virtual engine::Node* getCallBackNode() const { return _callBackNode; }
    virtual void setCallBackNode(engine::Node* node) { _callBackNode = node; }

    // --- Data source and delegate -------------------------------------------------------
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellTouchBegan(engine::TableView* table, engine::TableViewCell* cell,
                             engine::Touch* touch) override;
    void tableCellPullOutBegan(engine::TableView* table, engine::TableViewCell* cell,
                               engine::Touch* touch) override;
    void tableCellPullOutMoved(engine::TableView* table, engine::TableViewCell* cell,
                               engine::Touch* touch) override;
    void tableCellPullOutEnded(engine::TableView* table, engine::TableViewCell* cell,
                               engine::Touch* touch) override;

private:
    // The icon for a cell, or null for a cell without a valid index.
    ListIconMediator* iconFor(engine::TableViewCell* cell) const;
    ListIconMediator* iconAt(ssize_t index) const;
    // Keeps the list alive until the end of the frame.
    void holdForThisFrame();
    // Puts back and forgets a press on one of this list's pictures.
    void forgetPress();

    engine::TableView* _tableView = nullptr;  // a child of the list
    bool _vertical = false;
    std::vector<engine::RefPtr<ListIconMediator>> _icons;
    engine::Node* _callBackNode = nullptr;
};
