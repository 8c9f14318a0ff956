#pragma once
// The open/closed pose animation of views, menus, popups and panels. AnimationStart() toggles
// between the poses; up to four channels (fade, move, size, scale) run side by side. After
// closing, the object is deactivated, destroyed or left as it is.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Geometry.h"

#include <vector>

class Tweens : public ui::Component {
public:
    enum class AniState { OPEN = 0, CLOSED = 1 };
    enum class AniEnd { DEACTIVATE = 0, DESTROY = 1, NOTHING = 2 };

    bool test = false;
    ui::UIObject* thisObject = nullptr;  // empty: the object that carries this component
    bool isText = false;
    AniState objectState = AniState::OPEN;
    AniEnd endState = AniEnd::DEACTIVATE;
    float speed = 0.25f;
    float delay = 0;
    ui::Ease curve = ui::Ease::InOutQuad;
    bool fade = false;
    float fadeStart = 0;
    float fadeEnd = 1;
    bool move = false;
    ui::Vec2 moveStart{0, 0};
    ui::Vec2 moveEnd{0, 0};
    bool size = false;
    ui::Vec2 sizeStart{0, 0};
    ui::Vec2 sizeEnd{0, 0};
    bool scale = false;
    ui::Vec2 scaleStart{1, 1};
    ui::Vec2 scaleEnd{1, 1};
    bool loop = false;
    bool startOnEnable = false;
    int tweenId = 0;

    void AnimationStart();
    void AnimationStartDelay(float delay);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ui::UIObject* Target() const;
    void RunFade(bool open);
    void RunMove(bool open);
    void RunSize(bool open);
    void RunScale(bool open);
    void AfterOpening();
    void AfterClosing();
    void CancelRunning();

    std::vector<int> running_;
    engine::RoutineHandle pendingEnd_;
};
