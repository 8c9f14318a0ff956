/*
 * Moves a vertical panel with the finger and lets its Tweens finish the movement on release.
 * OnEnable records the tween's end points, OnBeginDrag puts them back, and OnEndDrag replaces one
 * of them with the panel's present position, so the animation starts where the finger left it.
 * Left and Right panels are not moved.
 */
#include "client/shell/SwipePanelController.h"

#include "client/shell/MenusManager.h"
#include "client/shell/Tweens.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <cmath>

void SwipePanelController::Awake() {
    if (!thisTween) thisTween = object()->GetComponent<Tweens>();
}

void SwipePanelController::OnEnable() {
    ui::Invoke(object(), 0.3, [this] {
        if (!thisTween) return;
        originalStart = thisTween->moveStart;
        originalEnd = thisTween->moveEnd;
    });
}

bool SwipePanelController::Vertical() const {
    return swipeDirection == SwipeDirection::Up || swipeDirection == SwipeDirection::Down;
}

void SwipePanelController::OnBeginDrag(const ui::PointerEvent& e) {
    panelLocation = object()->rect.anchoredPosition;
    diff1 = e.pressScreen.x;
    pressY_ = e.pressScreen.y;
    // The last release overwrote one of these two points, so both are restored before a new swipe.
    if (thisTween) {
        thisTween->moveStart = originalStart;
        thisTween->moveEnd = originalEnd;
    }
}

void SwipePanelController::OnDrag(const ui::PointerEvent& e) {
    if (!Vertical()) return;
    const float moved = e.screen.y - pressY_;  // y grows upwards
    const bool along = swipeDirection == SwipeDirection::Down ? moved < 0 : moved > 0;
    // Movement against the swipe direction is ignored, so the panel stays at its last accepted
    // position.
    if (!along) return;
    // The panel keeps the offset it had from the pointer at the press, so it does not jump.
    object()->rect.anchoredPosition = {panelLocation.x, panelLocation.y + moved};
}

void SwipePanelController::OnEndDrag(const ui::PointerEvent& e) {
    if (!Vertical()) {
        panelLocation = object()->rect.anchoredPosition;
        return;
    }
    const float height = object()->scene() ? static_cast<float>(ui::Scene::kReferenceHeight) : 1136.f;
    // Positive for a downward swipe. With a height of 1136, a press at y 600 released at 400 gives
    // 200 / 1136, about 0.18, which passes the 0.1 threshold for a Down panel; a release at 550
    // gives about 0.04 and snaps back.
    const float p = (pressY_ - e.screen.y) / height;
    const bool wrongWay = (swipeDirection == SwipeDirection::Up && p > 0) ||
                          (swipeDirection == SwipeDirection::Down && p < 0);
    if (thisTween) {
        if (std::fabs(p) < percentThreshold || wrongWay) {
            // Snapping back runs as an opening from the present position to the original moveEnd.
            thisTween->moveStart = object()->rect.anchoredPosition;
            thisTween->objectState = Tweens::AniState::CLOSED;
            thisTween->AnimationStart();
        } else {
            // Swiping away runs as a closing from the present position towards the original
            // moveStart.
            thisTween->moveEnd = object()->rect.anchoredPosition;
            thisTween->objectState = Tweens::AniState::OPEN;
            thisTween->AnimationStart();
        }
    }
    if (MenusManager::instance) MenusManager::instance->SetMainDimmer(false, "13");
}
