#pragma once
// Easing curves: pure functions of t in 0..1 (values outside are clamped) with f(0) = 0 and
// f(1) = 1; back and elastic overshoot in between.

namespace ui {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

class Easing {
public:
    static float Evaluate(Ease ease, float t);
    static const char* Name(Ease ease);  // "easeOutQuad", "linear", ...
};

}  // namespace ui
