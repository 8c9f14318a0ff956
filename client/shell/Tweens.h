#pragma once
// The open/closed pose animation of views, menus, popups and panels. AnimationStart() toggles
// between the poses; up to four channels (fade, move, size, scale) run side by side, each for
// `speed` seconds after `delay`. After closing, the object is deactivated, destroyed or left as
// it is. A start while channels still run begins the opposite animation from where they are.
//
//   auto* t = panel->AddComponent<Tweens>();
//   t->move = true; t->moveStart = {640, 0}; t->moveEnd = {0, 0};
//   t->objectState = Tweens::AniState::CLOSED;
//   t->AnimationStart();   // jumps to x 640 and slides to 0 in 0.25 s: open
//   t->AnimationStart();   // slides back to 640, then the panel is deactivated: closed

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ObjectRef.h"

#include <vector>

class Tweens : public ui::Component {
public:
    enum class AniState { OPEN = 0, CLOSED = 1 };
    enum class AniEnd { DEACTIVATE = 0, DESTROY = 1, NOTHING = 2 };

    bool test = false;  // set: the next frame starts the animation once and clears it
    ui::UIObject* thisObject = nullptr;  // empty: the object that carries this component
    bool isText = false;                 // no behaviour reads it
    AniState objectState = AniState::OPEN;
    AniEnd endState = AniEnd::DEACTIVATE;
    float speed = 0.25f;
    float delay = 0;
    ui::Ease curve = ui::Ease::InOutQuad;
    bool fade = false;
    float fadeStart = 0;  // closed opacity
    float fadeEnd = 1;    // open opacity
    bool move = false;    // anchored position
    ui::Vec2 moveStart{0, 0};
    ui::Vec2 moveEnd{0, 0};
    bool size = false;  // width and height
    ui::Vec2 sizeStart{0, 0};
    ui::Vec2 sizeEnd{0, 0};
    bool scale = false;
    ui::Vec2 scaleStart{1, 1};
    ui::Vec2 scaleEnd{1, 1};
    bool loop = false;           // the fade pulses (ping-pong) instead of fading once
    bool startOnEnable = false;  // start each time the object becomes active
    int tweenId = 0;             // the running pulse

    void AnimationStart();
    void AnimationStartDelay(float delay);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ui::UIObject* Target();
    void RunFade(ui::UIObject* target, bool open);
    void RunMove(ui::UIObject* target, bool open);
    void RunSize(ui::UIObject* target, bool open);
    void RunScale(ui::UIObject* target, bool open);
    void ActivateAfterDelay(ui::UIObject* target);
    void ScheduleEnd(ui::UIObject* target);
    void CancelRunning();

    std::vector<int> running_;            // channel tweens of the last start
    engine::RoutineHandle pendingEnd_;    // the end action of a closing
    engine::RoutineHandle pendingActivate_;
    engine::RoutineHandle pendingStart_;  // AnimationStartDelay
};

// A popup's pose before it opens: transparent, and its tween (when there is one) closed and
// scaling from 1.2 to 1, so the next start fades and scales it in.
void ResetPopPose(ui::UIObject* pop, Tweens* popTween);

