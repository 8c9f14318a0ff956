#include "client/shell/Tweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

ui::UIObject* Tweens::Target() const { return thisObject ? thisObject : object(); }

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

void Tweens::AnimationStartDelay(float wait) {
    ui::Invoke(object(), wait, [this] { AnimationStart(); });
}

void Tweens::CancelRunning() {
    for (int id : running_) ui::Tween::Cancel(id);
    running_.clear();
    if (pendingEnd_.Valid()) {
        ui::CancelInvoke(pendingEnd_);
        pendingEnd_ = {};
    }
}

void Tweens::AnimationStart() {
    const bool open = objectState == AniState::CLOSED;
    objectState = open ? AniState::OPEN : AniState::CLOSED;
    CancelRunning();
    if (fade) RunFade(open);
    if (move) RunMove(open);
    if (size) RunSize(open);
    if (scale) RunScale(open);
    if (open) {
        AfterOpening();
    } else {
        AfterClosing();
    }
}

void Tweens::RunFade(bool open) {
    ui::UIObject* target = Target();
    auto* group = target->GetComponent<ui::CanvasGroup>();
    if (!group) group = target->AddComponent<ui::CanvasGroup>();
    if (loop) {
        if (open) {
            tweenId = ui::Tween::Alpha(group, fadeStart, speed).SetEase(ui::Ease::Linear).SetDelay(delay).SetPingPong(999);
        } else {
            ui::Tween::Cancel(tweenId);
            group->alpha = 1;
        }
        return;
    }
    if (open) group->alpha = 0;
    running_.push_back(ui::Tween::Alpha(group, open ? fadeEnd : fadeStart, speed).SetEase(curve).SetDelay(delay));
}

void Tweens::RunMove(bool open) {
    ui::UIObject* target = Target();
    if (open) target->rect.anchoredPosition = moveStart;
    running_.push_back(ui::Tween::MoveAnchored(target, open ? moveEnd : moveStart, speed).SetEase(curve).SetDelay(delay));
}

void Tweens::RunSize(bool open) {
    ui::UIObject* target = Target();
    if (open) target->rect.sizeDelta = sizeStart;
    running_.push_back(ui::Tween::Size(target, open ? sizeEnd : sizeStart, speed).SetEase(curve).SetDelay(delay));
}

void Tweens::RunScale(bool open) {
    ui::UIObject* target = Target();
    if (open) target->rect.localScale = scaleStart;
    running_.push_back(ui::Tween::Scale(target, open ? scaleEnd : scaleStart, speed).SetEase(curve).SetDelay(delay));
}

void Tweens::AfterOpening() {
    ui::UIObject* target = Target();
    if (target->activeSelf()) return;
    if (delay <= 0) {
        target->SetActive(true);
    } else {
        ui::ObjectRef ref = target;
        ui::Invoke(nullptr, delay, [ref] {
            if (auto* t = ref.Get()) t->SetActive(true);
        });
    }
}

void Tweens::AfterClosing() {
    if (endState == AniEnd::NOTHING) return;
    ui::ObjectRef ref = Target();
    const AniEnd end = endState;
    pendingEnd_ = ui::Invoke(Target(), delay + speed, [ref, end] {
        auto* t = ref.Get();
        if (!t) return;
        if (end == AniEnd::DESTROY) {
            ui::UIObject::Destroy(t);
        } else {
            t->SetActive(false);
        }
    });
}
