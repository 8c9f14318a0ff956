#pragma once
// A node of the UI object tree: name, tag, activity, ordered children, components and a rect.
//
// Ownership: a parent owns its children; the Scene owns the root. Code keeps raw pointers only
// within a frame; across frames it keeps an ObjectRef (or checks Alive/destroyed()).
//
// Coordinates: layout units with y up. "World" is the root's space: the reference layout of
// 640 x 1136 with (0,0) at the lower left; screen points arrive in the same units, so screen
// and world points coincide (ScreenToWorld is the identity, kept for clarity at call sites).

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ui {

class Scene;

class UIObject {
public:
    ~UIObject();
    UIObject(const UIObject&) = delete;
    UIObject& operator=(const UIObject&) = delete;

    // Creates an object under parent (under the current scene's root when parent is null).
    static UIObject* Create(std::string name, UIObject* parent = nullptr);
    UIObject* AddChild(std::string name);

    // --- identity ---
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    Scene* scene() const { return scene_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // --- destruction ---
    // Destroys the object and its subtree: from the call on it is detached from its parent,
    // not found, its routines are stopped, OnDisable has run and ObjectRefs read empty.
    // OnDestroy runs and memory is freed at the end of the frame. Destroying twice is a no-op.
    static void Destroy(UIObject* object);
    static void Destroy(UIObject* object, double delaySeconds);  // a delayed call, then Destroy
    bool destroyed() const { return destroyed_; }
    static bool Alive(const UIObject* object) { return object && !object->destroyed_; }
    ObjectRef Ref() const { return ObjectRef(this); }

    // --- hierarchy ---
    UIObject* parent() const { return parent_; }
    // worldPositionStays: keep the world position, rotation and scale (local values are
    // recomputed); otherwise keep the local values, so the object lays out in the new parent.
    // A null parent means the scene root. Refuses (returns false, changes nothing) to make an
    // object a child of itself or its own descendant, or to move a destroyed object.
    bool SetParent(UIObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    UIObject* GetChild(std::size_t index) const;  // null when out of range
    std::vector<UIObject*> Children() const;      // a snapshot, safe to iterate while changing
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const UIObject* ancestor) const;  // true also for the object itself

    // --- finding (inactive objects are found too; destroyed ones never) ---
    // A direct child by name; "a/b/c" walks a path of children.
    UIObject* FindChild(std::string_view path) const;
    // First match in the subtree below this object, depth first, in child order.
    UIObject* FindDescendant(std::string_view name) const;
    std::vector<UIObject*> FindDescendants(std::string_view name) const;
    // The whole tree of the current scene.
    static UIObject* Find(std::string_view name);
    static UIObject* FindWithTag(std::string_view tag);
    static std::vector<UIObject*> FindObjectsWithTag(std::string_view tag);

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then the subtree depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree([&](const UIObject& o) {
            if (found) return false;
            if (!includeInactive && !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree([&](const UIObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (auto* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const UIObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- routines and delayed calls (owned by this object) ---
    // Not started (invalid handle returned) when the object is inactive or destroyed.
    engine::RoutineHandle StartRoutine(engine::Routine routine);
    void StopRoutine(engine::RoutineHandle handle);
    void StopAllRoutines();

    // --- rect layout ---
    RectTransform rect;
    bool clipChildren = false;  // a mask: children are drawn and touched only inside this rect

    Vec2 Size() const;                  // current width and height of the rect
    Rect LocalRect() const;             // about the pivot, in this object's local space
    Vec2 LocalPosition() const;         // pivot position in the parent's local space
    void SetSizeWithCurrentAnchors(Vec2 size);
    Affine LocalToWorldMatrix() const;  // local point -> world point
    Affine WorldToLocalMatrix() const;
    Vec2 WorldPosition() const;         // the pivot in world units
    void SetWorldPosition(Vec2 world);
    Vec2 WorldScale() const;
    float WorldRotation() const;
    Rect WorldRect() const;             // axis-aligned bounds of the rect in world units
    void WorldCorners(Vec2 out[4]) const;  // lower left, upper left, upper right, lower right
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;
    static Vec2 ScreenToWorld(Vec2 screen) { return screen; }
    static Vec2 WorldToScreen(Vec2 world) { return world; }
    Vec2 ScreenToLocal(Vec2 screen) const { return WorldToLocal(ScreenToWorld(screen)); }
    bool ContainsScreenPoint(Vec2 screen) const;

    // Visits the subtree (this object first); the visitor returns false to skip an object's
    // children.
    void VisitSubtree(const std::function<bool(const UIObject&)>& visit) const;

private:
    friend class Scene;
    friend class Component;
    friend class ObjectRef;

    UIObject(Scene* scene, std::string name);
    void AttachComponent(std::unique_ptr<Component> component);
    void RefreshLifecycle();  // brings every component of the subtree in line with activity
    void RefreshComponents();
    void MarkDestroyed();
    std::unique_ptr<UIObject> DetachFromParent();
    void InsertChild(std::unique_ptr<UIObject> child, std::size_t index);
    Vec2 ParentSize() const;
    Rect ParentRect() const;

    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool wasActive_ = false;  // activity the components were last told about
    UIObject* parent_ = nullptr;
    std::vector<std::unique_ptr<UIObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<UIObject*> token_;
};

// A delayed call owned by obj (null: owned by nothing, never stopped by an object).
// Stopped, like a routine, when obj is deactivated or destroyed; not started on an inactive obj.
engine::RoutineHandle Invoke(UIObject* obj, double seconds, std::function<void()> fn);
void CancelInvoke(engine::RoutineHandle handle);
// A routine owned by nothing: runs until it ends or is stopped by handle.
engine::RoutineHandle StartRoutine(engine::Routine routine);
void StopRoutine(engine::RoutineHandle handle);

}  // namespace ui
