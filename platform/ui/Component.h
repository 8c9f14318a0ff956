#pragma once
// Base of every behaviour attached to a UIObject.
//
// Life cycle (see README.md for the order across a tree):
//   Awake      once, when the object is first active in the hierarchy (at AddComponent if it
//              already is)
//   OnEnable   each time the component becomes enabled while the object is active in the
//              hierarchy (right after Awake the first time)
//   Start      once, in the Update step of the first frame in which it is enabled, before
//              its first Update
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable  when it stops being enabled-and-active (disabled, object or a parent
//              deactivated, object destroyed)
//   OnDestroy  at the end of the frame in which its object was destroyed, if Awake ran
// Routines started through a component belong to its object.

#include "platform/engine/Routine.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"

#include <functional>
#include <optional>

namespace ui {

class UIObject;
class Scene;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    UIObject* object() const { return object_; }
    UIObject* gameObject() const { return object_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, object active in the hierarchy and not destroyed.
    bool isActiveAndEnabled() const;

    engine::RoutineHandle StartRoutine(engine::Routine routine);
    void StopRoutine(engine::RoutineHandle handle);
    void StopAllRoutines();

    // Preferred layout size (text extent, a grid's content); nothing if the component has none.
    virtual std::optional<Vec2> PreferredSize() const { return std::nullopt; }
    // A graphic (Image, Label) that catches touches reports true.
    virtual bool CatchesTouches() const { return false; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class UIObject;
    friend class Scene;

    UIObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable called and no OnDisable since
    bool started_ = false;
};

template <typename T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component ? component->object() : nullptr), component_(component) {}

}  // namespace ui
