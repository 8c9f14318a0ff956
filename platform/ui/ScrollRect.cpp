/*
 * Moves a content object within a view by rewriting its anchoredPosition. Drags, wheel steps,
 * programmatic positions and inertia all end in MoveTo, which passes the request through Clamp and
 * GapCorrection and raises onValueChanged when the result differs. Dragging gathers a smoothed
 * velocity that OnEndDrag hands to Update, which then coasts frame by frame until the speed runs
 * out or an edge stops it. Update leaves the content alone while a drag is active.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/UIObject.h"

namespace ui {
namespace {

constexpr float kStopSpeed = 1.0f;  // layout units per second

// How far `content` must move (world units) so it leaves no gap inside `view`; a content
// smaller than the view rests at its top (left) edge.
Vec2 GapCorrection(const Rect& content, const Rect& view) {
    Vec2 fix;
    if (content.Width() <= view.Width()) {
        fix.x = view.min.x - content.min.x;
    } else if (content.min.x > view.min.x) {
        fix.x = view.min.x - content.min.x;
    } else if (content.max.x < view.max.x) {
        fix.x = view.max.x - content.max.x;
    }
    // World y points up, so the top edge is max.y. With a view of 0..100 and content of -250..50,
    // the content's top is 50 too low and fix.y becomes 50.
    if (content.Height() <= view.Height()) {
        fix.y = view.max.y - content.max.y;
    } else if (content.max.y < view.max.y) {
        fix.y = view.max.y - content.max.y;
    } else if (content.min.y > view.min.y) {
        fix.y = view.min.y - content.min.y;
    }
    return fix;
}

// Clamp divides by this scale, so a parent shrunk to almost nothing counts as scale 1 to keep the
// result finite.
float SafeScale(float s) { return std::fabs(s) < 1e-6f ? 1.0f : s; }

}  // namespace

void ScrollRect::Awake() {
    // Clipping affects touch as well: TouchInput skips objects whose clipping ancestor does not
    // contain the point, so rows scrolled out of view cannot be pressed.
    if (UIObject* view = viewportObject()) view->clipChildren = true;
}

UIObject* ScrollRect::viewportObject() const {
    if (UIObject* view = viewport.Get()) return view;
    return object();
}

Vec2 ScrollRect::ViewportSize() const {
    UIObject* view = viewportObject();
    return view ? view->Size() : Vec2{};
}

Vec2 ScrollRect::position() const {
    UIObject* c = content.Get();
    return c ? c->rect.anchoredPosition : Vec2{};
}

// Anchored positions are in the parent's units but the rects are in world units, so the shift is
// multiplied by the parent's scale and the correction divided by it. At scale 2, a move of 10
// shifts the rect by 20, and a gap correction of -6 takes 3 off the target.
Vec2 ScrollRect::Clamp(Vec2 target) const {
    UIObject* c = content.Get();
    UIObject* view = viewportObject();
    if (!c || !view) return target;
    const Vec2 scale = c->parent() ? c->parent()->WorldScale() : Vec2{1, 1};
    const Vec2 sx{SafeScale(scale.x), SafeScale(scale.y)};
    const Vec2 shift = Vec2::Scale(target - c->rect.anchoredPosition, sx);
    Rect moved = c->WorldRect();
    moved.min += shift;
    moved.max += shift;
    const Vec2 fix = GapCorrection(moved, view->WorldRect());
    Vec2 out = target;
    if (horizontal) out.x += fix.x / sx.x;
    if (vertical) out.y += fix.y / sx.y;
    return out;
}

Vec2 ScrollRect::ScrollableExtent() const {
    UIObject* c = content.Get();
    UIObject* view = viewportObject();
    if (!c || !view) return {};
    return {std::max(0.0f, c->Size().x - view->Size().x), std::max(0.0f, c->Size().y - view->Size().y)};
}

void ScrollRect::MoveTo(Vec2 target) {
    UIObject* c = content.Get();
    if (!c) return;
    Vec2 next = c->rect.anchoredPosition;
    if (horizontal) next.x = target.x;
    if (vertical) next.y = target.y;
    next = Clamp(next);
    // Update calls in here on idle frames too, so an unchanged position must return before
    // listeners are told.
    if (next == c->rect.anchoredPosition) return;
    c->rect.anchoredPosition = next;
    onValueChanged.Invoke(next);
}

void ScrollRect::SetPosition(Vec2 anchoredPosition) { MoveTo(anchoredPosition); }

float ScrollRect::verticalNormalizedPosition() const {
    const float extent = ScrollableExtent().y;
    // Content that fits the view has no range to divide by and reports 0.
    if (extent <= 0) return 0;
    return std::clamp(position().y / extent, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    // Starting from the current position leaves x as it is. With content 500 high in a view of
    // 300, the extent is 200 and a value of 0.25 gives y = 50.
    Vec2 p = position();
    p.y = std::clamp(value, 0.0f, 1.0f) * ScrollableExtent().y;
    MoveTo(p);
}

void ScrollRect::OnPointerDown(const PointerEvent&) { StopMovement(); }

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {0, 0};
    dragVelocity_ = {0, 0};
    lastDragTime_ = engine::Time::time();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_) OnBeginDrag(e);
    Vec2 delta = e.delta;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    MoveTo(position() + delta);
    const double now = engine::Time::time();
    double dt = now - lastDragTime_;
    // Two drags handled at the same clock time would divide by zero, so one 60 Hz frame is
    // assumed: a delta of 5 then counts as 300 units per second.
    if (dt <= 1e-4) dt = 1.0 / 60.0;
    lastDragTime_ = now;
    const Vec2 instant = delta / static_cast<float>(dt);
    // Blending evens out jittery samples: after 100, a new sample of 200 gives 160.
    dragVelocity_ = Vec2::Lerp(dragVelocity_, instant, 0.6f);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    // A finger that rested before lifting throws nothing.
    const bool fresh = engine::Time::time() - lastDragTime_ < 0.1;
    velocity_ = inertia && fresh ? dragVelocity_ : Vec2{};
}

void ScrollRect::OnScroll(const PointerEvent&, Vec2 scrollDelta) {
    StopMovement();
    Vec2 p = position();
    if (vertical) {
        p.y -= scrollDelta.y * scrollSensitivity;
    } else if (horizontal) {
        // A wheel that reports only y still scrolls a purely horizontal list.
        p.x += (scrollDelta.x != 0 ? scrollDelta.x : scrollDelta.y) * scrollSensitivity;
    }
    MoveTo(p);
}

void ScrollRect::Update() {
    UIObject* c = content.Get();
    if (!c) return;
    if (dragging_) return;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    if (velocity_.Length() > kStopSpeed && dt > 0) {
        // The wanted position is kept so it can be compared with what MoveTo allowed; a difference
        // means Clamp held that axis back.
        const Vec2 before = position();
        Vec2 target = before + velocity_ * dt;
        MoveTo(target);
        const Vec2 after = position();
        // Hitting an edge stops that axis.
        if (std::fabs(after.x - target.x) > 0.01f) velocity_.x = 0;
        if (std::fabs(after.y - target.y) > 0.01f) velocity_.y = 0;
        // Raising the rate to dt makes the slowdown independent of frame rate: two half-second
        // steps multiply by about 0.367 each, together 0.135.
        velocity_ = velocity_ * std::pow(decelerationRate, dt);
    } else {
        velocity_ = {0, 0};
        // Content that shrank or grew is brought back into range.
        MoveTo(position());
    }
}

void ScrollRect::OnDisable() {
    // A drag flag left set would keep Update from moving the content after the component is
    // enabled again.
    dragging_ = false;
    velocity_ = {0, 0};
}

}  // namespace ui
