#pragma once
// Touch handler interfaces. A component implements the ones it cares about; touches go to the
// top-most object that catches them (a graphic with raycastTarget) and from there up to the
// first object whose enabled component handles that kind of event.

#include "platform/ui/Geometry.h"

namespace ui {

class UIObject;

struct PointerEvent {
    Vec2 screen;       // current point, screen (layout) units
    Vec2 world;        // the same point in world units
    Vec2 pressScreen;  // where the press began
    Vec2 delta;        // movement since the previous event of this press
    UIObject* hit = nullptr;      // top-most object under the point that catches touches
    UIObject* pressed = nullptr;  // the object that took the press (the press handler)
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
// Press and release on the same handler object.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};
// Mouse wheel or two-finger scroll (for scrolling lists).
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& e, Vec2 scrollDelta) = 0;
};

}  // namespace ui
