#pragma once
// Scrolls a content object inside its viewport (this object, unless `viewport` is set):
// drag with the finger, inertia after release, the wheel, and clamping so the content never
// leaves a gap. Vertical, horizontal or both. The viewport clips its children (a mask).
//
// The scroll position is content.anchoredPosition: for a content anchored to the top,
// y = 0 shows its top edge and grows as it scrolls up; for one anchored to the left,
// x = 0 shows its left edge and goes negative.

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"
#include "platform/ui/PointerEvents.h"

namespace ui {

class ScrollRect : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ObjectRef content;
    ObjectRef viewport;  // empty: this object
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 60;     // layout units per wheel step

    Event<Vec2> onValueChanged;  // the content's new anchored position

    Vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {0, 0}; }

    // The content's anchored position, clamped into the scrollable range.
    Vec2 position() const;
    void SetPosition(Vec2 anchoredPosition);
    // How far the content can move from its resting place (>= 0 on each axis).
    Vec2 ScrollableExtent() const;
    // 0 at the top (left), 1 at the bottom (right) of the scrollable range.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    UIObject* viewportObject() const;
    Vec2 ViewportSize() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e, Vec2 scrollDelta) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // The offset the content would need to rest at `position` without a gap.
    Vec2 Clamp(Vec2 position) const;
    void MoveTo(Vec2 position);

    bool dragging_ = false;
    Vec2 velocity_;
    Vec2 dragVelocity_;
    double lastDragTime_ = 0;
};

}  // namespace ui
