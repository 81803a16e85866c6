#pragma once
// The list icon rooms use: it keeps the game-wide pressed state of list pictures
// (GameOther::listTouchingNode, GameOther::listSpriteFrameMap) and reports presses, pulls
// and clicks to its room (parentNode, a ButtonMediator). The picture's user integer is
// 1119 while pressed and 1120 once released; rooms run press animations under tag 1121.
// Main thread only.
#include "game/interaction/ListIconMediator.h"

class ButtonMediator;

class GameListIconMediator : public ListIconMediator {
public:
    static constexpr int kPressed = 1119;
    static constexpr int kReleased = 1120;
    static constexpr int kPressActionTag = 1121;

    static GameListIconMediator* create() { return engine::createObject<GameListIconMediator>(); }
    // An icon built by addFileName with index `num`; autoreleased (the list it is handed to
    // keeps it). Null for a null sprite.
    static GameListIconMediator* initSprite(int num, engine::Sprite* sprite, const std::string& badge,
                                            const std::string& underImage, const std::string& plate);
    ~GameListIconMediator() override;
    // A pressed picture leaving the stage will hear no release: it is put back as released
    // and the pressed state is forgotten.
    void onExit() override;

    using ListIconMediator::onTouchBegan;
    void onBeginTouch(engine::Touch* touch) override;
    void onMoveTouch(engine::Touch* touch) override;
    void onEndTouch(engine::Touch* touch) override;
    void onTouchBegan(engine::Touch* touch) override;
    void onClick(bool dragOutEnabled, bool scrolled) override;

    virtual int getnum() const { return _num; }
    virtual void setnum(int num) { _num = num; }
    virtual bool getisvertical() const { return _isvertical; }
    virtual void setisvertical(bool vertical) { _isvertical = vertical; }
    virtual engine::Node* getparentNode() const { return _parentNode; }
    virtual void setparentNode(engine::Node* node) { _parentNode = node; }

    // Puts a picture back as released: the pressed picture gets its saved frame back, or,
    // with nothing pressed, `picture` is shown at scale 1.
    static void setSpriteRecoverTexture(engine::Sprite* picture);
    // Drops the pressed state if it belongs to this icon's picture, putting the picture back
    // as released first when `restore` is set.
    void forgetPressIfMine(bool restore);

private:
    ButtonMediator* room() const;

    int _num = 0;
    bool _isvertical = false;
    engine::Node* _parentNode = nullptr;
};
