#pragma once
// The UI world on top of one engine: owns the root object (the 640 x 1136 reference layout),
// the touch input, the tween system and the deferred-destruction list, and hooks them into
// the engine's frame. The app has one; tests make one per case.

#include "platform/engine/Engine.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class UIObject;
class Component;
class TouchInput;
class TweenSystem;

// One entry of the draw and touch order (back to front).
struct DrawItem {
    UIObject* object = nullptr;
    float alpha = 1;           // product of the CanvasGroup alphas above and on it
    bool blocksTouches = true; // false when a CanvasGroup on the way says so
    bool interactable = true;  // false when a CanvasGroup on the way says so
    int sortingOrder = 0;      // of the nearest Canvas above or on it
};

class Scene {
public:
    static constexpr float kReferenceWidth = 640;
    static constexpr float kReferenceHeight = 1136;

    // The engine must outlive the scene (declare it first).
    explicit Scene(engine::Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();  // the newest scene still alive, or the one made current last
    // Makes this scene the current one (a process that drives several apps, one at a time).
    void MakeCurrent();

    engine::Engine& engine() const { return engine_; }
    UIObject* root() const { return root_.get(); }
    TouchInput& input() const { return *input_; }
    TweenSystem& tweens() const { return *tweens_; }

    // Screen in device pixels (what the window is) and the safe area inside it (pixels,
    // y up from the bottom). Defaults: the reference layout size, safe area = whole screen.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetSafeArea(Rect safeArea) { safeArea_ = safeArea; }
    Rect safeArea() const { return safeArea_; }

    // The active objects in draw order, back to front: the tree depth first, then stably
    // sorted by Canvas sorting order. Touches go to the last item that catches them.
    std::vector<DrawItem> DrawList() const;

    // Runs every pending layout (grids, size fitters) now; also runs in every LateUpdate step.
    void RunLayout();

private:
    friend class UIObject;
    friend class Templates;
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroy();
    void NotifyPause(bool paused);
    void Bury(std::unique_ptr<UIObject> object);  // detached and destroyed; freed at frame end
    UIObject* staging() const { return staging_.get(); }

    engine::Engine& engine_;
    std::unique_ptr<UIObject> root_;
    std::unique_ptr<UIObject> staging_;  // inactive holder where templates are built
    std::unique_ptr<TouchInput> input_;
    std::unique_ptr<TweenSystem> tweens_;
    std::vector<std::unique_ptr<UIObject>> graveyard_;
    std::vector<engine::Engine::HookId> hooks_;
    engine::Engine::HookId pauseListener_ = 0;
    int screenWidth_ = static_cast<int>(kReferenceWidth);
    int screenHeight_ = static_cast<int>(kReferenceHeight);
    Rect safeArea_{{0, 0}, {kReferenceWidth, kReferenceHeight}};
};

}  // namespace ui
