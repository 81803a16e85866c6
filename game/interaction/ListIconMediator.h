#pragma once
// The icon in one cell of an item list: a copy of the item's picture (tag 111) with an
// optional badge (121; the lock "suo.png" is 1212), under-image and plate, and a check
// mark (222). Its touches come from the list, not from a listener of its own. Its origin
// is the centre of its cell. Main thread only.
#include <string>

#include "game/interaction/GameMediator.h"

class ListIconMediator : public GameMediator {
public:
    static constexpr int kPictureTag = 111;
    static constexpr int kBadgeTag = 121;
    static constexpr int kLockTag = 1212;
    static constexpr int kCheckTag = 222;

    static ListIconMediator* create() { return engine::createObject<ListIconMediator>(); }

    // The plain layer's step: no touch listener.
    void onEnter() override;

    // --- Virtual operations, in slot order (all empty here) ---------------------------
    using GameMediator::onTouchBegan;
    virtual void onBeginTouch(engine::Touch* touch);
    virtual void onMoveTouch(engine::Touch* touch);
    virtual void onEndTouch(engine::Touch* touch);
    virtual void onTouchBegan(engine::Touch* touch);
    virtual void onClick(bool dragOutEnabled, bool scrolled);
    virtual std::string getFileName() const { return _fileName; }
    virtual void setFileName(const std::string& name) { _fileName = name; }

    // Builds the icon from the item sprite; "" for `badge`, `underImage` or `plate` means
    // none. A null sprite builds nothing (logged).
    void addFileName(engine::Sprite* sprite, const std::string& badge, const std::string& underImage,
                     const std::string& plate);
    // The picture `name` filling the icon, `second` ("" for none) centred over it.
    void addFadeFileNmae(const std::string& name, const std::string& second);

    // Click styles of the picture: hidden, opacity 100, back to visible and opaque.
    void onClickVisi();
    void onClickAlpha();
    void onNoClick();
    // The check mark "dui.png" in the bottom-right corner (one at most), and its removal.
    void addClickIcon();
    void noClickIcon();

    // Places the icon so that its origin lands on `point` of its parent's space.
    void placeOriginAt(engine::Vec2 point);
    engine::Sprite* getPicture() const;
    // A badge (121) or lock (1212) keeps the icon in the list and skips the press bookkeeping.
    bool isLocked() const;

private:
    std::string _fileName;
};
