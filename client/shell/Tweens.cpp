/*
 * Toggles an object between a closed and an open pose, flipping objectState at each start.
 * AnimationStart stops what the previous start left behind, then runs one tween per switched-on
 * channel. Apart from the looping fade, an opening jumps to its start pose and shows the object,
 * while a closing runs from the current pose and then schedules the end action.
 */
#include "client/shell/Tweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace {

constexpr int kPulseRoundTrips = 999;

ui::CanvasGroup* GroupOf(ui::UIObject* target) {
    auto* group = target->GetComponent<ui::CanvasGroup>();
    return group ? group : target->AddComponent<ui::CanvasGroup>();
}

}  // namespace

void Tweens::Awake() {
    if (!thisObject) thisObject = object();
}

void Tweens::OnEnable() {
    if (startOnEnable) AnimationStart();
}

void Tweens::OnDisable() { objectState = AniState::CLOSED; }

void Tweens::Update() {
    if (!test) return;
    test = false;
    AnimationStart();
}

// Repeats the fallback of Awake, so that a start arriving before Awake still finds an object to
// animate.
ui::UIObject* Tweens::Target() {
    if (!thisObject) thisObject = object();
    return ui::UIObject::Alive(thisObject) ? thisObject : nullptr;
}

void Tweens::AnimationStart() {
    ui::UIObject* target = Target();
    if (!target) return;
    // objectState is OPEN by default, so an untouched component closes on its first start; set
    // CLOSED beforehand to make it open.
    const bool open = objectState == AniState::CLOSED;
    objectState = open ? AniState::OPEN : AniState::CLOSED;
    // Must come before the channels, which refill running_ and the pending handles. An end action
    // left over from an interrupted closing would hide or destroy the object while it reopens.
    CancelRunning();
    if (fade) RunFade(target, open);
    if (move) RunMove(target, open);
    if (size) RunSize(target, open);
    if (scale) RunScale(target, open);
    if (!open) ScheduleEnd(target);
}

// A second call replaces the pending start. AnimationStart leaves pendingStart_ alone, so a direct
// start in between is followed by the delayed one, which toggles back.
void Tweens::AnimationStartDelay(float seconds) {
    ui::CancelInvoke(pendingStart_);
    ui::ComponentRef<Tweens> self(this);
    pendingStart_ = ui::Invoke(nullptr, seconds, [self] {
        if (Tweens* tweens = self.Get()) tweens->AnimationStart();
    });
}

void Tweens::CancelRunning() {
    for (int id : running_) ui::Tween::Cancel(id);
    running_.clear();
    ui::CancelInvoke(pendingEnd_);
    ui::CancelInvoke(pendingActivate_);
    pendingEnd_ = {};
    pendingActivate_ = {};
}

void Tweens::ActivateAfterDelay(ui::UIObject* target) {
    if (target->activeSelf()) return;
    if (delay <= 0) {
        target->SetActive(true);
        return;
    }
    ui::ObjectRef ref(target);
    pendingActivate_ = ui::Invoke(nullptr, delay, [ref] {
        if (ui::UIObject* o = ref.Get()) o->SetActive(true);
    });
}

void Tweens::ScheduleEnd(ui::UIObject* target) {
    if (endState == AniEnd::NOTHING) return;
    ui::ObjectRef ref(target);
    const bool destroy = endState == AniEnd::DESTROY;
    // Waits for the channels to finish: delay 0.1 and speed 0.25 put the end action at 0.35 s.
    pendingEnd_ = ui::Invoke(nullptr, delay + speed, [ref, destroy] {
        ui::UIObject* o = ref.Get();
        if (!o) return;
        if (destroy) {
            ui::UIObject::Destroy(o);
        } else {
            o->SetActive(false);
        }
    });
}

void Tweens::RunFade(ui::UIObject* target, bool open) {
    ui::CanvasGroup* group = GroupOf(target);
    if (loop) {
        if (open) {
            // The pulse is kept in tweenId, outside running_, so CancelRunning does not stop it;
            // the closing branch does. This path does not activate the object.
            tweenId = ui::Tween::Alpha(group, fadeStart, speed)
                          .SetEase(ui::Ease::Linear)
                          .SetDelay(delay)
                          .SetPingPong(kPulseRoundTrips);
        } else {
            ui::Tween::Cancel(tweenId);
            group->alpha = 1;
        }
        return;
    }
    if (open) {
        group->alpha = 0;
        running_.push_back(ui::Tween::Alpha(group, fadeEnd, speed).SetEase(curve).SetDelay(delay));
        ActivateAfterDelay(target);
    } else {
        running_.push_back(ui::Tween::Alpha(group, fadeStart, speed).SetEase(curve).SetDelay(delay));
    }
}

void Tweens::RunMove(ui::UIObject* target, bool open) {
    if (open) {
        // Only an opening sets the position. The closing branch starts wherever the object is, so
        // reversing a half-done slide does not jump.
        target->rect.anchoredPosition = moveStart;
        running_.push_back(ui::Tween::MoveAnchored(target, moveEnd, speed).SetEase(curve).SetDelay(delay));
        ActivateAfterDelay(target);
    } else {
        running_.push_back(ui::Tween::MoveAnchored(target, moveStart, speed).SetEase(curve).SetDelay(delay));
    }
}

void Tweens::RunSize(ui::UIObject* target, bool open) {
    if (open) {
        target->rect.sizeDelta = sizeStart;
        running_.push_back(ui::Tween::Size(target, sizeEnd, speed).SetEase(curve).SetDelay(delay));
        ActivateAfterDelay(target);
    } else {
        running_.push_back(ui::Tween::Size(target, sizeStart, speed).SetEase(curve).SetDelay(delay));
    }
}

void Tweens::RunScale(ui::UIObject* target, bool open) {
    if (open) {
        target->rect.localScale = scaleStart;
        running_.push_back(ui::Tween::Scale(target, scaleEnd, speed).SetEase(curve).SetDelay(delay));
        ActivateAfterDelay(target);
    } else {
        running_.push_back(ui::Tween::Scale(target, scaleStart, speed).SetEase(curve).SetDelay(delay));
    }
}

// Leaves popTween->fade as it is: a tween without fade scales the popup but does not raise its
// alpha from 0.
void ResetPopPose(ui::UIObject* pop, Tweens* popTween) {
    auto* group = pop->GetComponent<ui::CanvasGroup>();
    if (!group) group = pop->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    if (popTween) {
        popTween->objectState = Tweens::AniState::CLOSED;
        popTween->scale = true;
        popTween->scaleStart = {1.2f, 1.2f};
        popTween->scaleEnd = {1, 1};
    }
}
