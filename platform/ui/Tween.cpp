/*
 * Runs timed animations of object properties and plain values. The Tween functions build a Spec of
 * closures and add it to a scene's TweenSystem; the returned TweenRef adjusts easing, delay,
 * looping and callbacks by id. Each Update advances the elapsed time, calls begin once after the
 * delay, turns time into a fraction with Progress, eases it and passes it to apply. Ended or
 * cancelled items are only marked done and are swept at the end of Update, so callbacks may add or
 * cancel tweens while the list is being walked.
 */
#include "platform/ui/Tween.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cmath>

namespace ui {

// ---------------------------------------------------------------- TweenSystem

int TweenSystem::Add(Spec spec) {
    // Items live on the heap so that the reference Update holds stays valid when a callback adds a
    // tween and items_ reallocates.
    auto item = std::make_unique<Item>();
    item->id = nextId_++;
    item->spec = std::move(spec);
    const int id = item->id;
    items_.push_back(std::move(item));
    return id;
}

// An item marked done counts as gone even though it stays in the list until the next sweep, so a
// second Cancel finds nothing.
TweenSystem::Item* TweenSystem::FindItem(int id) {
    for (auto& item : items_)
        if (item->id == id && !item->done) return item.get();
    return nullptr;
}

const TweenSystem::Item* TweenSystem::FindItem(int id) const {
    for (const auto& item : items_)
        if (item->id == id && !item->done) return item.get();
    return nullptr;
}

// Fraction of the way from start to end after `active` seconds, and whether the tween is over.
float TweenSystem::Progress(const Item& item, double active, bool& finished) {
    finished = false;
    const double duration = item.spec.duration;
    // With no duration there is nothing to divide by. Once and Repeat jump to the end value and
    // PingPong stays at the start; a negative loop count keeps a looping tween running.
    if (duration <= 0) {
        finished = item.loops >= 0 || item.loop == Loop::Once;
        return item.loop == Loop::PingPong ? 0.0f : 1.0f;
    }
    // A leg is one pass over the duration. With a duration of 0.5 and 1.25 s active, legs is 2 and
    // within is 0.5.
    const double legs = std::floor(active / duration);
    const float within = static_cast<float>(active / duration - legs);
    switch (item.loop) {
        case Loop::Once:
            if (active >= duration) {
                finished = true;
                return 1;
            }
            return within;
        case Loop::Repeat:
            // Three repeats of 0.5 s end at 1.5 s. Returning 1 leaves the end value in place,
            // where within would have wrapped back to 0.
            if (item.loops >= 0 && legs >= item.loops) {
                finished = true;
                return 1;
            }
            return within;
        case Loop::PingPong:
            // A round trip is two legs, out and back, so one trip of 0.5 s legs ends after 1 s at
            // the start value.
            if (item.loops >= 0 && legs >= 2.0 * item.loops) {
                finished = true;
                return 0;
            }
            // Odd legs run backwards: at 0.6 s with 0.5 s legs, within is 0.2 and the fraction is
            // 0.8.
            return static_cast<long long>(legs) % 2 == 0 ? within : 1 - within;
    }
    return 1;
}

void TweenSystem::Update(double dt) {
    // The count is fixed before the loop, so tweens added by callbacks get their first step in the
    // next Update.
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
        Item& item = *items_[i];
        if (item.done) continue;
        if (item.spec.hasTarget && !item.spec.target.Alive()) {
            item.done = true;  // the object is gone: end quietly
            continue;
        }
        item.elapsed += dt;
        // The slack lets a 0.2 s tween end in its 12th 60 Hz frame despite rounding.
        const double active = item.elapsed - item.delay + 1e-6;
        if (active < 0) continue;
        // The start value is read here, after the delay, so a delayed tween picks up whatever
        // earlier tweens left. It must precede apply, which mixes from the range that begin fills.
        if (!item.begun) {
            item.begun = true;
            if (item.spec.begin) item.spec.begin();
        }
        bool finished = false;
        const float fraction = Progress(item, active, finished);
        const float eased = Easing::Evaluate(item.ease, fraction);
        if (item.spec.apply) item.spec.apply(eased);
        if (item.onUpdate) item.onUpdate(eased);
        // apply or onUpdate may have cancelled this item, and its completion must not then run a
        // second time.
        if (finished && !item.done) {
            item.done = true;
            if (item.onComplete) {
                // Moving the callback into a local keeps the running function alive whatever it
                // does to the item.
                auto complete = std::move(item.onComplete);
                complete();
            }
        }
    }
    std::erase_if(items_, [](const auto& item) { return item->done; });
}

// The value stays where the last apply left it; cancelling does not jump to the end, even when the
// completion callback is requested.
void TweenSystem::Cancel(int id, bool callComplete) {
    Item* item = FindItem(id);
    if (!item) return;
    item->done = true;
    if (callComplete && item->onComplete) {
        auto complete = std::move(item->onComplete);
        complete();
    }
}

void TweenSystem::CancelAll(const UIObject* obj, bool callComplete) {
    if (!obj) return;
    // Ids are collected first because a completion callback may change items_. Cancel looks each
    // one up again and skips those that have ended meanwhile.
    std::vector<int> ids;
    for (const auto& item : items_)
        if (!item->done && item->spec.hasTarget && item->spec.target.Get() == obj) ids.push_back(item->id);
    for (int id : ids) Cancel(id, callComplete);
}

bool TweenSystem::IsRunning(int id) const { return FindItem(id) != nullptr; }

bool TweenSystem::IsTweening(const UIObject* obj) const {
    if (!obj) return false;
    return std::any_of(items_.begin(), items_.end(), [obj](const auto& item) {
        return !item->done && item->spec.hasTarget && item->spec.target.Get() == obj;
    });
}

std::size_t TweenSystem::Count() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](const auto& item) { return !item->done; }));
}

// ---------------------------------------------------------------- TweenRef

bool TweenRef::Running() const { return system_ && system_->IsRunning(id_); }

TweenRef& TweenRef::SetEase(Ease ease) {
    // The setters find the item by id on each call, so using them on an empty ref or after the
    // tween has ended does nothing and chaining still works.
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) item->ease = ease;
    return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
    // The delay is compared with the total elapsed time in Update, not counted down, and negative
    // values become 0.
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) item->delay = std::max(0.0f, seconds);
    return *this;
}

// A negative count runs without end; 0 finishes at the first active update.
TweenRef& TweenRef::SetPingPong(int roundTrips) {
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) {
        item->loop = TweenSystem::Loop::PingPong;
        item->loops = roundTrips;
    }
    return *this;
}

// Counts follow the same rule as SetPingPong, but every pass starts again from the start value and
// the last one stops at the end value.
TweenRef& TweenRef::SetRepeat(int times) {
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) {
        item->loop = TweenSystem::Loop::Repeat;
        item->loops = times;
    }
    return *this;
}

TweenRef& TweenRef::SetOnComplete(std::function<void()> fn) {
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) item->onComplete = std::move(fn);
    return *this;
}

TweenRef& TweenRef::SetOnUpdate(std::function<void(float)> fn) {
    if (auto* item = system_ ? system_->FindItem(id_) : nullptr) item->onUpdate = std::move(fn);
    return *this;
}

TweenRef& TweenRef::SetUseRealTime(bool) { return *this; }

// ---------------------------------------------------------------- Tween

namespace {

// An object's own scene is used when one is given, and a destroyed object gets no system. Only a
// null object falls back to the current scene.
TweenSystem* SystemOf(const UIObject* obj) {
    if (obj) return obj->scene() && !obj->destroyed() ? &obj->scene()->tweens() : nullptr;
    return Scene::Current() ? &Scene::Current()->tweens() : nullptr;
}

// A tween of one value of type V read by get and written by set on a live object.
template <typename V, typename Get, typename Set, typename Mix>
TweenRef MakeTween(UIObject* obj, float duration, Get get, Set set, Mix mix, std::function<V(V)> target) {
    TweenSystem* system = SystemOf(obj);
    if (!system || !obj) return {};
    struct Range {
        V from{};
        V to{};
    };
    // begin and apply are separate closures, so they share the range through a shared_ptr: begin
    // fills it and apply reads it on each step. Both reach the object through an ObjectRef, which
    // may have become empty by then.
    auto range = std::make_shared<Range>();
    ObjectRef ref(obj);
    TweenSystem::Spec spec;
    spec.target = ref;
    spec.hasTarget = true;
    spec.duration = duration;
    spec.begin = [ref, range, get, target] {
        if (UIObject* o = ref.Get()) {
            range->from = get(*o);
            range->to = target(range->from);
        }
    };
    spec.apply = [ref, range, set, mix](float e) {
        if (UIObject* o = ref.Get()) set(*o, mix(range->from, range->to, e));
    };
    return TweenRef(system, system->Add(std::move(spec)));
}

Vec2 MixVec(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
float MixFloat(float a, float b, float t) { return a + (b - a) * t; }
Color MixColor(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Wraps a fixed end value in the form MakeTween expects, ignoring the start value; RotateBy and
// ColorAlpha derive their end from it instead.
template <typename V>
std::function<V(V)> To(V to) {
    return [to](V) { return to; };
}

}  // namespace

TweenRef Tween::MoveAnchored(UIObject* obj, Vec2 to, float duration) {
    return MakeTween<Vec2>(
        obj, duration, [](UIObject& o) { return o.rect.anchoredPosition; },
        [](UIObject& o, Vec2 v) { o.rect.anchoredPosition = v; }, MixVec, To(to));
}

TweenRef Tween::Move(UIObject* obj, Vec2 worldTo, float duration) {
    return MakeTween<Vec2>(
        obj, duration, [](UIObject& o) { return o.WorldPosition(); },
        [](UIObject& o, Vec2 v) { o.SetWorldPosition(v); }, MixVec, To(worldTo));
}

TweenRef Tween::Size(UIObject* obj, Vec2 to, float duration) {
    return MakeTween<Vec2>(
        obj, duration, [](UIObject& o) { return o.rect.sizeDelta; },
        [](UIObject& o, Vec2 v) { o.rect.sizeDelta = v; }, MixVec, To(to));
}

TweenRef Tween::Scale(UIObject* obj, Vec2 to, float duration) {
    return MakeTween<Vec2>(
        obj, duration, [](UIObject& o) { return o.rect.localScale; },
        [](UIObject& o, Vec2 v) { o.rect.localScale = v; }, MixVec, To(to));
}

TweenRef Tween::RotateBy(UIObject* obj, float degrees, float duration) {
    return MakeTween<float>(
        obj, duration, [](UIObject& o) { return o.rect.localRotation; },
        [](UIObject& o, float v) { o.rect.localRotation = v; }, MixFloat,
        std::function<float(float)>([degrees](float from) { return from + degrees; }));
}

TweenRef Tween::Alpha(CanvasGroup* group, float to, float duration) {
    if (!group || !group->object()) return {};
    // The tween's target is the object, which can outlive the group, so the component needs its
    // own reference and check.
    ComponentRef<CanvasGroup> ref(group);
    return MakeTween<float>(
        group->object(), duration, [ref](UIObject&) { return ref ? ref->alpha : 0.0f; },
        [ref](UIObject&, float v) {
            if (ref) ref->alpha = v;
        },
        MixFloat, To(to));
}

TweenRef Tween::Alpha(UIObject* obj, float to, float duration) {
    if (!UIObject::Alive(obj)) return {};
    auto* group = obj->GetComponent<CanvasGroup>();
    // A group is added when the object has none, and it remains after the tween.
    if (!group) group = obj->AddComponent<CanvasGroup>();
    return Alpha(group, to, duration);
}

namespace {
// Shared by Image and Label, which both have a color member. As with Alpha, the component is
// tracked separately from the object that owns the tween.
template <typename G>
TweenRef ColorTween(G* graphic, std::function<Color(Color)> target, float duration) {
    if (!graphic || !graphic->object()) return {};
    ComponentRef<G> ref(graphic);
    return MakeTween<Color>(
        graphic->object(), duration, [ref](UIObject&) { return ref ? ref->color : Color{}; },
        [ref](UIObject&, Color c) {
            if (ref) ref->color = c;
        },
        MixColor, std::move(target));
}
}  // namespace

TweenRef Tween::Color(Image* image, ui::Color to, float duration) { return ColorTween(image, To(to), duration); }
TweenRef Tween::Color(Label* label, ui::Color to, float duration) { return ColorTween(label, To(to), duration); }

TweenRef Tween::ColorAlpha(Image* image, float to, float duration) {
    // Red, green and blue are taken from the color at the start and written back on every step, so
    // other changes to them during the tween are overwritten.
    return ColorTween(image, std::function<ui::Color(ui::Color)>([to](ui::Color c) { return c.WithAlpha(to); }),
                      duration);
}
TweenRef Tween::ColorAlpha(Label* label, float to, float duration) {
    return ColorTween(label, std::function<ui::Color(ui::Color)>([to](ui::Color c) { return c.WithAlpha(to); }),
                      duration);
}

namespace {
template <typename V>
TweenRef ValueTween(V from, V to, float duration, std::function<void(V)> onValue, UIObject* owner) {
    TweenSystem* system = SystemOf(owner);
    if (!system) return {};
    TweenSystem::Spec spec;
    // An owner ties the tween to its life: Update drops it once the owner is gone, and CancelAll
    // can find it. Without one it belongs to the current scene and can be cancelled only by id.
    if (owner) {
        spec.target = ObjectRef(owner);
        spec.hasTarget = true;
    }
    spec.duration = duration;
    // Both ends are known in advance, so no begin step is needed. From 10 to 20, an eased fraction
    // of 0.25 reports 12.5.
    spec.apply = [from, to, onValue = std::move(onValue)](float e) {
        if (onValue) onValue(from + (to - from) * e);
    };
    return TweenRef(system, system->Add(std::move(spec)));
}
}  // namespace

TweenRef Tween::Value(float from, float to, float duration, std::function<void(float)> onValue, UIObject* owner) {
    return ValueTween<float>(from, to, duration, std::move(onValue), owner);
}

TweenRef Tween::Value(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> onValue, UIObject* owner) {
    return ValueTween<Vec2>(from, to, duration, std::move(onValue), owner);
}

void Tween::Cancel(int id, bool callComplete) {
    // An id does not say which scene it came from, so it is looked up in the current one; the
    // overloads taking an object use that object's scene.
    if (Scene* scene = Scene::Current()) scene->tweens().Cancel(id, callComplete);
}

void Tween::CancelAll(const UIObject* obj, bool callComplete) {
    if (obj && obj->scene()) obj->scene()->tweens().CancelAll(obj, callComplete);
}

bool Tween::IsTweening(int id) { return Scene::Current() && Scene::Current()->tweens().IsRunning(id); }

bool Tween::IsTweening(const UIObject* obj) {
    return obj && obj->scene() && obj->scene()->tweens().IsTweening(obj);
}

}  // namespace ui
