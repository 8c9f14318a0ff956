/*
 * Turns queued touch points into handler calls on UI objects. Dispatching takes the queue in
 * order; a press raycasts the draw list and fixes the targets for down, up, click and drag, and
 * later drags and the release reuse them. Targets are held as ObjectRef and checked again on
 * delivery, since handlers may destroy or disable objects in between. The stored press point, last
 * point and flags decide when movement becomes a drag and whether the release still counts as a
 * click.
 */
#include "platform/ui/TouchInput.h"

#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

namespace ui {

namespace {

template <typename Handler>
bool HasLiveHandler(const UIObject& o) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The first object from `from` up to the root with a live component handling Handler.
template <typename Handler>
UIObject* FindHandler(UIObject* from) {
    for (UIObject* o = from; o; o = o->parent())
        if (HasLiveHandler<Handler>(*o)) return o;
    return nullptr;
}

// Handlers are gathered before the first call, so a handler that adds or removes components does
// not disturb the loop over the component list.
template <typename Handler, typename Fn>
void Deliver(const ObjectRef& target, Fn&& fn) {
    UIObject* o = target.Get();
    if (!o || !o->activeInHierarchy()) return;
    std::vector<Handler*> handlers;
    for (const auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) handlers.push_back(h);
    // Check again before each call: an earlier handler may have deactivated the object.
    for (Handler* h : handlers)
        if (target.Alive() && dynamic_cast<Component*>(h)->isActiveAndEnabled()) fn(*h);
}

bool InsideClipping(const UIObject* o, Vec2 screen) {
    // The walk starts at the parent because an object's own clipChildren limits its children, not
    // itself.
    for (const UIObject* p = o->parent(); p; p = p->parent())
        if (p->clipChildren && !p->ContainsScreenPoint(screen)) return false;
    return true;
}

bool CatchesTouches(const UIObject& o) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && c->CatchesTouches()) return true;
    return false;
}

}  // namespace

void TouchInput::Press(Vec2 screen) { queue_.push_back({Kind::Press, screen, {}}); }
void TouchInput::Drag(Vec2 screen) { queue_.push_back({Kind::Drag, screen, {}}); }
void TouchInput::Release(Vec2 screen) { queue_.push_back({Kind::Release, screen, {}}); }
void TouchInput::Scroll(Vec2 screen, Vec2 delta) { queue_.push_back({Kind::Scroll, screen, delta}); }

void TouchInput::DispatchQueued() {
    // The batch is taken out first, so input queued by a handler waits for the next dispatch
    // instead of growing the list being walked.
    auto batch = std::move(queue_);
    queue_.clear();
    for (const auto& q : batch) Dispatch(q);
}

void TouchInput::DispatchNow() { DispatchQueued(); }

void TouchInput::Dispatch(const Queued& q) {
    switch (q.kind) {
        case Kind::Press: DoPress(q.point); break;
        case Kind::Drag: DoDrag(q.point); break;
        case Kind::Release: DoRelease(q.point); break;
        case Kind::Scroll: DoScroll(q.point, q.delta); break;
    }
}

std::vector<UIObject*> TouchInput::RaycastAll(Vec2 screen) const {
    std::vector<UIObject*> hits;
    const auto items = scene_.DrawList();
    // The draw list runs from back to front, so walking it in reverse puts the top-most hit first,
    // which RaycastTop relies on.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        UIObject* o = it->object;
        if (!it->blocksTouches || !CatchesTouches(*o)) continue;
        if (o->ContainsScreenPoint(screen) && InsideClipping(o, screen)) hits.push_back(o);
    }
    return hits;
}

UIObject* TouchInput::RaycastTop(Vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

PointerEvent TouchInput::MakeEvent(Vec2 screen, UIObject* hit) const {
    PointerEvent e;
    e.screen = screen;
    e.world = UIObject::ScreenToWorld(screen);
    e.pressScreen = pressPoint_;
    // The delta is measured from lastPoint_, so callers that want the movement must build the
    // event before updating that point.
    e.delta = screen - lastPoint_;
    e.hit = hit;
    e.pressed = downTarget_.Get();
    e.dragging = dragging_;
    return e;
}

void TouchInput::DoPress(Vec2 screen) {
    // The earlier touch is finished at its last known point, so its targets get their up and
    // end-drag calls before being replaced.
    if (pressing_) DoRelease(lastPoint_);
    UIObject* hit = RaycastTop(screen);
    pressing_ = true;
    dragging_ = false;
    clickEligible_ = true;
    pressPoint_ = lastPoint_ = screen;
    // Each kind of handler is searched for separately, so one press can go down on a button and
    // still drag the list that contains it.
    downTarget_ = FindHandler<IPointerDownHandler>(hit);
    upTarget_ = FindHandler<IPointerUpHandler>(hit);
    clickTarget_ = FindHandler<IPointerClickHandler>(hit);
    dragTarget_ = FindHandler<IDragHandler>(hit);
    const PointerEvent e = MakeEvent(screen, hit);
    Deliver<IPointerDownHandler>(downTarget_, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void TouchInput::DoDrag(Vec2 screen) {
    if (!pressing_) return;
    if (!dragging_) {
        // With the default threshold of 5, moving from (0, 0) to (3, 3) is about 4.2 and is
        // ignored, while (3, 4) is exactly 5 and starts the drag. lastPoint_ stays at the press
        // until then, so the first OnDrag delta covers the whole distance.
        if (Vec2::Distance(screen, pressPoint_) < dragThreshold) return;
        dragging_ = true;
        if (dragTarget_.Alive()) {
            // A drag taken by another object (a list scrolling under a button) ends the press.
            if (dragTarget_.Get() != clickTarget_.Get() && clickTarget_.Alive()) {
                clickEligible_ = false;
                const PointerEvent up = MakeEvent(screen, nullptr);
                Deliver<IPointerUpHandler>(upTarget_, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
                // The up call has now been sent; clearing the target keeps the release from
                // sending it twice.
                upTarget_.Reset();
            }
            // Built at the press point while lastPoint_ is still there, so the begin event has a
            // zero delta.
            const PointerEvent begin = MakeEvent(pressPoint_, nullptr);
            Deliver<IBeginDragHandler>(dragTarget_, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
        }
    }
    const PointerEvent e = MakeEvent(screen, nullptr);
    lastPoint_ = screen;
    Deliver<IDragHandler>(dragTarget_, [&](IDragHandler& h) { h.OnDrag(e); });
}

void TouchInput::DoRelease(Vec2 screen) {
    if (!pressing_) return;
    UIObject* hit = RaycastTop(screen);
    const PointerEvent e = MakeEvent(screen, hit);
    lastPoint_ = screen;
    Deliver<IPointerUpHandler>(upTarget_, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Crossing the drag threshold does not rule out a click by itself: an object that handles both
    // drag and click can still receive one if the release leads back to it.
    if (clickEligible_ && clickTarget_.Alive() && FindHandler<IPointerClickHandler>(hit) == clickTarget_.Get())
        Deliver<IPointerClickHandler>(clickTarget_, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (dragging_)
        Deliver<IEndDragHandler>(dragTarget_, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // State is cleared after the handlers have run, so they still see pressing() and dragging() as
    // they were during the touch.
    pressing_ = false;
    dragging_ = false;
    downTarget_.Reset();
    upTarget_.Reset();
    clickTarget_.Reset();
    dragTarget_.Reset();
}

// Scrolling finds its target afresh each time and leaves the state of a held press untouched.
void TouchInput::DoScroll(Vec2 screen, Vec2 delta) {
    UIObject* hit = RaycastTop(screen);
    ObjectRef target = FindHandler<IScrollHandler>(hit);
    PointerEvent e = MakeEvent(screen, hit);
    Deliver<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e, delta); });
}

}  // namespace ui
