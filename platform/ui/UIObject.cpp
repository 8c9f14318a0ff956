/*
 * Keeps a tree of UI objects in step with its components, routines and weak references, and
 * derives world geometry from nested rects. A change of activity, parent or component ends in
 * RefreshComponents, which compares the present activity with what each component was last told
 * and calls Awake, OnEnable or OnDisable. Destruction runs in stages: the subtree is flagged and
 * its references emptied, components are disabled, routines are stopped, and ownership then passes
 * to the scene. Sizes, positions and matrices are computed on demand by walking up the parents, so
 * a change to an ancestor's rect shows at the next query.
 */
#include "platform/ui/UIObject.h"

#include "platform/ui/Scene.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Shares the object's token rather than its address, so clearing that one token empties all
// references at once. A null or already destroyed object gives an empty reference.
ObjectRef::ObjectRef(const UIObject* object) {
    if (object && !object->destroyed()) token_ = object->token_;
}

UIObject::UIObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), token_(std::make_shared<UIObject*>(this)) {}

// The token is cleared before anything is freed, so a reference read from a child's or component's
// destructor is already empty.
UIObject::~UIObject() {
    *token_ = nullptr;
    // Children go first so that a child never outlives the parent pointer it keeps.
    children_.clear();
    components_.clear();
}

// Returns null only when no parent is given and there is no current scene.
UIObject* UIObject::Create(std::string name, UIObject* parent) {
    if (!parent) {
        Scene* scene = Scene::Current();
        if (!scene) return nullptr;
        parent = scene->root();
    }
    return parent->AddChild(std::move(name));
}

UIObject* UIObject::AddChild(std::string name) {
    auto child = std::unique_ptr<UIObject>(new UIObject(scene_, std::move(name)));
    UIObject* raw = child.get();
    InsertChild(std::move(child), children_.size());
    // A child of a destroyed object goes with it.
    if (destroyed_) raw->MarkDestroyed();
    // There are no components yet, but this records the child's activity in wasActive_. Without
    // it, a later deactivation would not be seen as a change and the child's routines would keep
    // running.
    raw->RefreshComponents();
    return raw;
}

// ---------------------------------------------------------------- activity and life cycle

bool UIObject::activeInHierarchy() const {
    // One inactive or destroyed ancestor is enough to make the whole branch below it inactive.
    for (const UIObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_) return false;
    return true;
}

void UIObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshLifecycle();
}

void UIObject::RefreshLifecycle() {
    // The subtree is listed before any callback runs, parents ahead of children. Each object's
    // activity is still read when its turn comes, so an earlier callback's changes count.
    std::vector<UIObject*> order;
    VisitSubtree([&](const UIObject& o) {
        order.push_back(const_cast<UIObject*>(&o));
        return true;
    });
    // Objects are freed only at the end of the frame, so the pointers stay valid even when a
    // callback moves or destroys parts of the subtree.
    for (UIObject* o : order) o->RefreshComponents();
}

void UIObject::RefreshComponents() {
    const bool active = activeInHierarchy();
    // Routines stop only on the step from active to inactive, and before the OnDisable calls
    // below.
    if (wasActive_ && !active && scene_) scene_->engine().Routines().StopAll(this);
    wasActive_ = active;
    // Awake or OnEnable may add a component, which grows this vector and re-enters this method. An
    // index survives that growth where an iterator would not, and the component itself does not
    // move.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_ && activeInHierarchy()) {
            // Set before the call so that a nested refresh cannot run Awake a second time. live_
            // is set early below for the same reason.
            c->awoken_ = true;
            c->Awake();
        }
        // Activity is read again because Awake may have deactivated or destroyed this object.
        // OnEnable is then skipped.
        const bool want = c->enabled_ && c->awoken_ && activeInHierarchy();
        if (want && !c->live_) {
            c->live_ = true;
            c->OnEnable();
        } else if (!want && c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    }
}

void UIObject::AttachComponent(std::unique_ptr<Component> component) {
    // The owner must be set first, since on an active object Awake and OnEnable run before
    // AddComponent returns.
    component->object_ = this;
    components_.push_back(std::move(component));
    RefreshComponents();
}

// ---------------------------------------------------------------- destruction

void UIObject::MarkDestroyed() {
    // The whole subtree is flagged before any OnDisable runs, so a callback finds its relatives
    // already destroyed and their references empty.
    VisitSubtree([](const UIObject& o) {
        auto& m = const_cast<UIObject&>(o);
        m.destroyed_ = true;
        *m.token_ = nullptr;
        return true;
    });
}

void UIObject::Destroy(UIObject* object) {
    if (!object || object->destroyed_ || !object->parent_) return;  // the root stays
    object->MarkDestroyed();
    // With the flag set, activeInHierarchy is false throughout the subtree, so this refresh calls
    // OnDisable on the components that were live.
    object->RefreshLifecycle();
    if (object->scene_) {
        auto& routines = object->scene_->engine().Routines();
        // The refresh stops routines only for objects last recorded as active. This pass covers
        // the subtree whatever their recorded state.
        object->VisitSubtree([&](const UIObject& o) {
            routines.StopAll(&o);
            return true;
        });
    }
    // The scene takes over the owning pointer. Dropping it here would free the object while
    // callers further up the stack may still use it.
    if (object->parent_ && object->scene_) object->scene_->Bury(object->DetachFromParent());
}

void UIObject::Destroy(UIObject* object, double delaySeconds) {
    if (!Alive(object)) return;
    // A zero or negative delay destroys at once, within this call.
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // The reference guards the wait: if the object is destroyed earlier, Get gives null and
    // Destroy ignores it.
    ObjectRef ref(object);
    // Owned by nothing: a delayed destroy also happens to an object that is inactive by then.
    object->scene_->engine().Invoke(nullptr, delaySeconds, [ref] { Destroy(ref.Get()); });
}

// ---------------------------------------------------------------- hierarchy

std::unique_ptr<UIObject> UIObject::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // The pointer is moved out before the erase, which would otherwise delete the object.
    std::unique_ptr<UIObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

void UIObject::InsertChild(std::unique_ptr<UIObject> child, std::size_t index) {
    child->parent_ = this;
    // An index past the end appends.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

bool UIObject::SetParent(UIObject* newParent, bool worldPositionStays) {
    if (destroyed_ || !parent_ || !scene_) return false;
    if (!newParent) newParent = scene_->root();
    if (newParent->destroyed_ || newParent->IsChildOf(this)) return false;
    // Under the same parent only the sibling order changes: the rect is left alone and no
    // component callbacks run.
    if (newParent == parent_) {
        SetAsLastSibling();
        return true;
    }
    // World values depend on the parent chain, so they are read before the object is detached.
    const Vec2 worldPos = WorldPosition();
    const Vec2 worldScale = WorldScale();
    const float worldRot = WorldRotation();

    auto self = DetachFromParent();
    newParent->InsertChild(std::move(self), newParent->children_.size());

    if (worldPositionStays) {
        const Vec2 parentScale = newParent->WorldScale();
        // World scale 2 under a parent of scale 4 gives local scale 0.5. A parent axis scaled to
        // zero cannot be divided out, so the world scale is stored as it is.
        rect.localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y};
        // Rotations add up along the chain: world 90 under a parent at 30 leaves 60.
        rect.localRotation = worldRot - newParent->WorldRotation();
        SetWorldPosition(worldPos);
    }
    // The new ancestors may differ in activity, so moving an object can enable or disable its
    // components.
    RefreshLifecycle();
    return true;
}

UIObject* UIObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<UIObject*> UIObject::Children() const {
    std::vector<UIObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

int UIObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void UIObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    UIObject* parent = parent_;
    // Detaching first means the index counts the remaining siblings. With A, B, C, giving A index
    // 2 inserts it into B, C and yields B, C, A.
    auto self = DetachFromParent();
    const std::size_t clamped = index < 0 ? 0 : static_cast<std::size_t>(index);
    parent->InsertChild(std::move(self), clamped);
}

void UIObject::SetAsLastSibling() {
    // The count still includes this object, so it is one too high after the detach. InsertChild
    // clamps it to the end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool UIObject::IsChildOf(const UIObject* ancestor) const {
    for (const UIObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void UIObject::VisitSubtree(const std::function<bool(const UIObject&)>& visit) const {
    if (!visit(*this)) return;
    // Index loop: a visitor may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->VisitSubtree(visit);
}

// ---------------------------------------------------------------- finding

UIObject* UIObject::FindChild(std::string_view path) const {
    const UIObject* current = this;
    while (current) {
        // For "a/b" the first pass looks for "a" and leaves "b". The second finds no slash, so the
        // part is the whole rest.
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const UIObject* next = nullptr;
        // The first live match is final. If two children are named "a" and only the second holds
        // "b", "a/b" gives null.
        for (const auto& c : current->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        // Ends the walk both on a missing part, with null, and on the last part, with its match.
        if (!next || slash == std::string_view::npos) return const_cast<UIObject*>(next);
        current = next;
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

UIObject* UIObject::FindDescendant(std::string_view name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child beats a direct second child.
    for (const auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c.get();
        if (auto* found = c->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::vector<UIObject*> UIObject::FindDescendants(std::string_view name) const {
    std::vector<UIObject*> out;
    for (const auto& c : children_)
        c->VisitSubtree([&](const UIObject& o) {
            // Returning false skips the whole branch below a destroyed object.
            if (o.destroyed_) return false;
            if (o.name_ == name) out.push_back(const_cast<UIObject*>(&o));
            return true;
        });
    return out;
}

UIObject* UIObject::Find(std::string_view name) {
    Scene* scene = Scene::Current();
    return scene ? scene->root()->FindDescendant(name) : nullptr;
}

std::vector<UIObject*> UIObject::FindObjectsWithTag(std::string_view tag) {
    std::vector<UIObject*> out;
    Scene* scene = Scene::Current();
    if (!scene) return out;
    // Starts at the root's children, so the root's own tag is not considered.
    for (auto* c : scene->root()->Children())
        c->VisitSubtree([&](const UIObject& o) {
            if (o.destroyed_) return false;
            if (o.tag_ == tag) out.push_back(const_cast<UIObject*>(&o));
            return true;
        });
    return out;
}

UIObject* UIObject::FindWithTag(std::string_view tag) {
    auto all = FindObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- routines

engine::RoutineHandle UIObject::StartRoutine(engine::Routine routine) {
    if (!scene_ || destroyed_ || !activeInHierarchy()) return {};
    return scene_->engine().StartRoutine(std::move(routine), this);
}

void UIObject::StopRoutine(engine::RoutineHandle handle) {
    if (scene_) scene_->engine().StopRoutine(handle);
}

void UIObject::StopAllRoutines() {
    if (scene_) scene_->engine().Routines().StopAll(this);
}

engine::RoutineHandle Invoke(UIObject* obj, double seconds, std::function<void()> fn) {
    // Without an owner the call goes to the current engine. With one it goes to the engine of the
    // owner's scene.
    if (!obj) {
        auto* engine = engine::Engine::Current();
        return engine ? engine->Invoke(nullptr, seconds, std::move(fn)) : engine::RoutineHandle{};
    }
    if (!obj->scene() || obj->destroyed() || !obj->activeInHierarchy()) return {};
    return obj->scene()->engine().Invoke(obj, seconds, std::move(fn));
}

void CancelInvoke(engine::RoutineHandle handle) {
    if (auto* engine = engine::Engine::Current()) engine->CancelInvoke(handle);
}

engine::RoutineHandle StartRoutine(engine::Routine routine) {
    auto* engine = engine::Engine::Current();
    return engine ? engine->StartRoutine(std::move(routine), nullptr) : engine::RoutineHandle{};
}

void StopRoutine(engine::RoutineHandle handle) {
    if (auto* engine = engine::Engine::Current()) engine->StopRoutine(handle);
}

// ---------------------------------------------------------------- rect layout

Vec2 UIObject::ParentSize() const { return parent_ ? parent_->Size() : Vec2{}; }

Rect UIObject::ParentRect() const { return parent_ ? parent_->LocalRect() : Rect{}; }

// Recurses up to the root, whose parent size counts as zero, so the root's size comes from its own
// rect alone.
Vec2 UIObject::Size() const { return rect.SizeIn(ParentSize()); }

Rect UIObject::LocalRect() const { return rect.LocalRectIn(ParentSize()); }

Vec2 UIObject::LocalPosition() const {
    return RectTransform::AnchorReference(ParentRect(), rect.anchorMin, rect.anchorMax, rect.pivot) +
           rect.anchoredPosition;
}

void UIObject::SetSizeWithCurrentAnchors(Vec2 size) {
    // The anchors already span part of the parent, and sizeDelta holds only the rest. For width
    // 400 in a parent 640 wide with anchors at 0 and 0.5, the span is 320 and sizeDelta becomes
    // 80.
    rect.sizeDelta = size - Vec2::Scale(rect.anchorMax - rect.anchorMin, ParentSize());
}

Affine UIObject::LocalToWorldMatrix() const {
    // Read from right to left: a point is scaled, then rotated about the pivot, then moved to the
    // pivot's place in the parent. Another order would skew the offset by scale or rotation.
    const Affine local = Affine::Translate(LocalPosition()) * Affine::Rotate(rect.localRotation) *
                         Affine::ScaleBy(rect.localScale);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Affine UIObject::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

// The pivot is the origin of local space, so mapping (0, 0) gives its world position.
Vec2 UIObject::WorldPosition() const { return LocalToWorldMatrix().Apply({0, 0}); }

void UIObject::SetWorldPosition(Vec2 world) {
    const Vec2 local = parent_ ? parent_->WorldToLocal(world) : world;
    // Reverses LocalPosition: the anchor reference point is subtracted, leaving the offset that
    // anchoredPosition stores.
    rect.anchoredPosition =
        local - RectTransform::AnchorReference(ParentRect(), rect.anchorMin, rect.anchorMax, rect.pivot);
}

Vec2 UIObject::WorldScale() const {
    Vec2 s = rect.localScale;
    // Multiplies per axis and ignores rotation between the levels.
    for (const UIObject* o = parent_; o; o = o->parent_) s = Vec2::Scale(s, o->rect.localScale);
    return s;
}

float UIObject::WorldRotation() const {
    float r = rect.localRotation;
    for (const UIObject* o = parent_; o; o = o->parent_) r += o->rect.localRotation;
    return r;
}

void UIObject::WorldCorners(Vec2 out[4]) const {
    const Rect r = LocalRect();
    const Affine m = LocalToWorldMatrix();
    out[0] = m.Apply(r.min);
    out[1] = m.Apply({r.min.x, r.max.y});
    out[2] = m.Apply(r.max);
    out[3] = m.Apply({r.max.x, r.min.y});
}

Rect UIObject::WorldRect() const {
    Vec2 c[4];
    WorldCorners(c);
    // Starts from one real corner and grows. Rotation or negative scale can make any corner the
    // lowest, so all four are compared: a 100 x 20 rect at a quarter turn has 20 x 100 bounds.
    Rect out{c[0], c[0]};
    for (const Vec2& p : c) {
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

Vec2 UIObject::LocalToWorld(Vec2 local) const { return LocalToWorldMatrix().Apply(local); }

Vec2 UIObject::WorldToLocal(Vec2 world) const { return WorldToLocalMatrix().Apply(world); }

bool UIObject::ContainsScreenPoint(Vec2 screen) const {
    const Affine m = LocalToWorldMatrix();
    // Such a matrix has no inverse, so the point cannot be mapped back and counts as outside.
    if (m.Determinant() == 0) return false;  // scaled to nothing
    return LocalRect().Contains(m.Inverse().Apply(ScreenToWorld(screen)));
}

}  // namespace ui
