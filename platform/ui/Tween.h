#pragma once
// The tween library. Each call starts a tween on the current scene's tween system and returns
// a TweenRef to configure it (chained) or cancel it later:
//
//   ui::Tween::Move(tile, target->WorldPosition(), 0.2f).SetEase(ui::Ease::OutQuad);
//   int id = ui::Tween::Alpha(group, 0.5f, 1.0f).SetPingPong(5).SetOnComplete(done).id();
//   ui::Tween::Cancel(id);
//
// The start value is read when the tween begins (after its delay). Tweens advance by the
// frame time in the engine's tween step. A tween whose object is destroyed ends quietly (no
// callbacks); a cancelled tween stays where it is and calls nothing unless asked.

#include "platform/ui/Color.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class UIObject;
class CanvasGroup;
class Image;
class Label;
class TweenSystem;

class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenSystem* system, int id) : system_(system), id_(id) {}

    int id() const { return id_; }
    operator int() const { return id_; }  // NOLINT: `int id = Tween::Move(...)`
    bool Running() const;

    TweenRef& SetEase(Ease ease);
    TweenRef& SetDelay(float seconds);
    // Back and forth `roundTrips` times (there and back counts one); negative: forever.
    TweenRef& SetPingPong(int roundTrips);
    // From the start again `times` times in all; negative: forever.
    TweenRef& SetRepeat(int times);
    TweenRef& SetOnComplete(std::function<void()> fn);  // after the last loop
    TweenRef& SetOnUpdate(std::function<void(float eased)> fn);
    TweenRef& SetUseRealTime(bool real);  // unscaled frame time (kept for API symmetry)

private:
    TweenSystem* system_ = nullptr;
    int id_ = 0;
};

class Tween {
public:
    // Positions: anchored (rect.anchoredPosition) and world (pivot in world units).
    static TweenRef MoveAnchored(UIObject* obj, Vec2 to, float duration);
    static TweenRef Move(UIObject* obj, Vec2 worldTo, float duration);
    static TweenRef MoveLocal(UIObject* obj, Vec2 to, float duration) { return MoveAnchored(obj, to, duration); }
    static TweenRef Size(UIObject* obj, Vec2 to, float duration);   // rect.sizeDelta
    static TweenRef Scale(UIObject* obj, Vec2 to, float duration);  // rect.localScale
    // Turns by `degrees` relative to the rotation at the start.
    static TweenRef RotateBy(UIObject* obj, float degrees, float duration);
    static TweenRef Alpha(CanvasGroup* group, float to, float duration);
    // CanvasGroup alpha of obj (added if missing).
    static TweenRef Alpha(UIObject* obj, float to, float duration);
    static TweenRef Color(Image* image, ui::Color to, float duration);
    static TweenRef Color(Label* label, ui::Color to, float duration);
    static TweenRef ColorAlpha(Image* image, float to, float duration);
    static TweenRef ColorAlpha(Label* label, float to, float duration);
    // A value from `from` to `to`; onValue gets the value every frame. owner (optional) ties
    // the tween's life to an object.
    static TweenRef Value(float from, float to, float duration, std::function<void(float)> onValue,
                          UIObject* owner = nullptr);
    static TweenRef Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onValue,
                          UIObject* owner = nullptr);

    static void Cancel(int id, bool callComplete = false);
    static void CancelAll(const UIObject* obj, bool callComplete = false);
    static bool IsTweening(int id);
    static bool IsTweening(const UIObject* obj);
};

// The running tweens of one scene.
class TweenSystem {
public:
    struct Spec {
        ObjectRef target;  // empty: not tied to an object
        bool hasTarget = false;
        float duration = 0;
        // apply(eased fraction 0..1 of the way from start to end); begin() captures the start
        std::function<void()> begin;
        std::function<void(float)> apply;
    };

    int Add(Spec spec);
    void Update(double dt);
    void Cancel(int id, bool callComplete);
    void CancelAll(const UIObject* obj, bool callComplete);
    bool IsRunning(int id) const;
    bool IsTweening(const UIObject* obj) const;
    std::size_t Count() const;

private:
    friend class TweenRef;
    enum class Loop { Once, PingPong, Repeat };
    struct Item {
        int id = 0;
        Spec spec;
        Ease ease = Ease::Linear;
        float delay = 0;
        Loop loop = Loop::Once;
        int loops = 1;  // ping-pong: round trips; repeat: passes; negative: forever
        double elapsed = 0;
        bool begun = false;
        bool done = false;
        std::function<void()> onComplete;
        std::function<void(float)> onUpdate;
    };
    Item* FindItem(int id);
    const Item* FindItem(int id) const;
    static float Progress(const Item& item, double active, bool& finished);

    std::vector<std::unique_ptr<Item>> items_;
    int nextId_ = 1;
};

}  // namespace ui
