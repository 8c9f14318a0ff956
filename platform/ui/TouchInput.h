#pragma once
// Touch input of one scene: the window (or a test) calls Press, Drag and Release with screen
// points in layout units; the events are queued and dispatched in the engine's input step
// (DispatchNow dispatches at once). One touch at a time; a new Press while one is held
// releases the old one first.
//
// Routing: a press goes to the top-most active object under the point that catches touches
// (CanvasGroup blocksRaycasts false lets touches pass through its subtree) and bubbles up to
// the first object with a down handler; drags and the release of that press go to the objects
// chosen at the press, wherever the finger is. A click fires when the release's top-most
// object leads to the same click handler as the press, unless another object took the drag.
// Handlers get the point in screen and world units (the same numbers, see UIObject.h).

#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"
#include "platform/ui/PointerEvents.h"

#include <optional>
#include <vector>

namespace ui {

class Scene;

class TouchInput {
public:
    explicit TouchInput(Scene& scene) : scene_(scene) {}

    void Press(Vec2 screen);
    void Drag(Vec2 screen);
    void Release(Vec2 screen);
    void Scroll(Vec2 screen, Vec2 delta);

    void DispatchQueued();  // the engine's input step
    void DispatchNow();     // the same, outside the frame (tests, tools)
    bool pressing() const { return pressing_; }
    bool dragging() const { return dragging_; }

    // Movement (layout units) from the press point before a drag begins.
    float dragThreshold = 5;

    // The top-most object under a screen point that catches touches, or null.
    UIObject* RaycastTop(Vec2 screen) const;
    // Every object under the point that catches touches, front to back.
    std::vector<UIObject*> RaycastAll(Vec2 screen) const;

private:
    enum class Kind { Press, Drag, Release, Scroll };
    struct Queued {
        Kind kind;
        Vec2 point;
        Vec2 delta;
    };
    void Dispatch(const Queued& q);
    void DoPress(Vec2 screen);
    void DoDrag(Vec2 screen);
    void DoRelease(Vec2 screen);
    void DoScroll(Vec2 screen, Vec2 delta);
    PointerEvent MakeEvent(Vec2 screen, UIObject* hit) const;

    Scene& scene_;
    std::vector<Queued> queue_;
    bool pressing_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    Vec2 pressPoint_;
    Vec2 lastPoint_;
    ObjectRef downTarget_;
    ObjectRef upTarget_;
    ObjectRef clickTarget_;
    ObjectRef dragTarget_;
};

}  // namespace ui
