/*
 * Drives the tree of UI objects through the engine's frame. The constructor hooks the scene into
 * the engine's phases: queued touches, component updates, tweens, late updates followed by layout,
 * and destruction. Each component pass takes a fresh list of live components and rechecks each one
 * before calling it, as an earlier callback may have switched it off. Destroyed objects wait in
 * the graveyard until RunDestroy has notified their components and frees them. DrawList flattens
 * the same tree into back-to-front order with inherited fade, touch and sorting state.
 */
#include "platform/ui/Scene.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

#include <algorithm>

namespace ui {

namespace {
// Live scenes in creation order; the newest is the current one.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> live;
    return live;
}

// Live components of the active tree, parents before children, in component order.
std::vector<Component*> LiveComponents(UIObject* root) {
    std::vector<Component*> out;
    root->VisitSubtree([&](const UIObject& o) {
        if (!o.activeInHierarchy()) return false;
        for (const auto& c : o.components())
            if (c->isActiveAndEnabled()) out.push_back(c.get());
        return true;
    });
    return out;
}
}  // namespace

Scene::Scene(engine::Engine& engine)
    : engine_(engine), input_(std::make_unique<TouchInput>(*this)), tweens_(std::make_unique<TweenSystem>()) {
    LiveScenes().push_back(this);
    root_.reset(new UIObject(this, "Root"));
    root_->rect.anchorMin = root_->rect.anchorMax = {0, 0};
    root_->rect.pivot = {0, 0};
    root_->rect.sizeDelta = {kReferenceWidth, kReferenceHeight};
    root_->RefreshComponents();
    staging_.reset(new UIObject(this, "Staging"));
    // Inactive and outside the root's tree, so the update, layout and draw passes, which start at
    // the root, don't visit what is held here.
    staging_->activeSelf_ = false;
    staging_->rect = root_->rect;

    using engine::Phase;
    hooks_.push_back(engine_.AddHook(Phase::Input, [this] { input_->DispatchQueued(); }));
    hooks_.push_back(engine_.AddHook(Phase::Update, [this] { RunUpdate(); }));
    hooks_.push_back(engine_.AddHook(Phase::Tweens, [this] { tweens_->Update(engine_.DeltaTime()); }));
    hooks_.push_back(engine_.AddHook(Phase::LateUpdate, [this] { RunLateUpdate(); }));
    hooks_.push_back(engine_.AddHook(Phase::Destroy, [this] { RunDestroy(); }));
    pauseListener_ = engine_.AddPauseListener([this](bool paused) { NotifyPause(paused); });
}

Scene::~Scene() {
    // Unhooked first so the engine can't call into a half-destroyed scene. RunDestroy then comes
    // before the resets, so OnDestroy still finds the tweens and the root alive.
    for (auto id : hooks_) engine_.RemoveHook(id);
    engine_.RemovePauseListener(pauseListener_);
    for (UIObject* holder : {root_.get(), staging_.get()})
        for (UIObject* child : holder->Children()) UIObject::Destroy(child);
    RunDestroy();
    tweens_.reset();
    root_.reset();
    staging_.reset();
    std::erase(LiveScenes(), this);
}

Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

void Scene::MakeCurrent() {
    // Current reads the back of the list, so the scene moves there; when it dies, the one before
    // it takes over.
    std::erase(LiveScenes(), this);
    LiveScenes().push_back(this);
}

void Scene::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Tested before the size changes: a safe area equal to the whole old screen follows the new
    // size, while one set to another area keeps its pixels.
    const bool wholeScreen =
        safeArea_ == Rect{{0, 0}, {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}};
    screenWidth_ = width;
    screenHeight_ = height;
    if (wholeScreen) safeArea_ = Rect{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
}

void Scene::RunUpdate() {
    const auto live = LiveComponents(root_.get());
    // Pending Starts all run before the first Update, so an Update can rely on them. A component
    // that goes live during this pass isn't in the list and waits for the next frame.
    for (Component* c : live)
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    for (Component* c : live)
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
}

void Scene::RunLateUpdate() {
    for (Component* c : LiveComponents(root_.get()))
        if (c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    // Layout comes last so that changes made in LateUpdate are placed in the same frame.
    RunLayout();
}

void Scene::RunLayout() { LayoutRebuilder::ForceRebuildLayoutImmediate(root_.get()); }

void Scene::Bury(std::unique_ptr<UIObject> object) {
    if (object) graveyard_.push_back(std::move(object));
}

void Scene::RunDestroy() {
    // OnDestroy may destroy more objects; those are handled in the same step.
    while (!graveyard_.empty()) {
        auto batch = std::move(graveyard_);
        graveyard_.clear();
        for (auto& dead : batch)
            dead->VisitSubtree([](const UIObject& o) {
                for (const auto& c : o.components())
                    if (c->awoken_) {
                        // Cleared before the call so that a second visit can't repeat OnDestroy;
                        // components that never awoke get no call.
                        c->awoken_ = false;
                        c->OnDestroy();
                    }
                return true;
            });
        // Freed only after the whole batch was notified, so an OnDestroy can still reach other
        // objects of its batch.
        batch.clear();
    }
}

void Scene::NotifyPause(bool paused) {
    for (Component* c : LiveComponents(root_.get()))
        if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

std::vector<DrawItem> Scene::DrawList() const {
    std::vector<DrawItem> items;
    struct Walk {
        std::vector<DrawItem>& items;
        void operator()(UIObject* o, DrawItem inherited) {
            if (!o->activeSelf() || o->destroyed()) return;
            DrawItem item = inherited;
            item.object = o;
            for (auto* group : o->GetComponents<CanvasGroup>()) {
                if (!group->enabled()) continue;
                // A group of alpha 0.5 under a parent of 0.5 gives 0.25, but 0.5 if it ignores
                // parent groups; its own touch flags then replace the inherited ones too.
                if (group->ignoreParentGroups) {
                    item.alpha = group->alpha;
                    item.blocksTouches = group->blocksRaycasts;
                    item.interactable = group->interactable;
                } else {
                    item.alpha *= group->alpha;
                    item.blocksTouches = item.blocksTouches && group->blocksRaycasts;
                    item.interactable = item.interactable && group->interactable;
                }
            }
            if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->enabled())
                item.sortingOrder = canvas->sortingOrder;
            items.push_back(item);
            for (UIObject* child : o->Children()) (*this)(child, item);
        }
    };
    Walk{items}(root_.get(), DrawItem{});
    // Stable, so equal orders keep tree order: A, B, C with orders 0, 1, 0 come out as A, C, B.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
    return items;
}

}  // namespace ui
