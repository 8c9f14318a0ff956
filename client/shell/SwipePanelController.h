#pragma once
// Lets the player swipe a sliding panel away (up or down). A swipe shorter than
// percentThreshold of the screen height, or the wrong way, snaps the panel back.

#include "platform/ui/Component.h"
#include "platform/ui/PointerEvents.h"

class Tweens;

class SwipePanelController : public ui::Component,
                             public ui::IBeginDragHandler,
                             public ui::IDragHandler,
                             public ui::IEndDragHandler {
public:
    enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

    SwipeDirection swipeDirection = SwipeDirection::Down;
    ui::Vec2 originalStart{0, 0};
    ui::Vec2 originalEnd{0, 0};
    ui::Vec2 panelLocation{0, 0};
    float percentThreshold = 0.1f;
    Tweens* thisTween = nullptr;
    float diff1 = 0;
    float diff2 = 270;

    void OnBeginDrag(const ui::PointerEvent& e) override;
    void OnDrag(const ui::PointerEvent& e) override;
    void OnEndDrag(const ui::PointerEvent& e) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool Vertical() const;
    float pressY_ = 0;
};
