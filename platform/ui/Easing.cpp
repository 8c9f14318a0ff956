/*
 * Turns a clamped t into an eased value through one switch, with the power and bounce curves built
 * from shared helpers. The curves hold no state, so callers may sample them in any order. The name
 * table is a second, separate mapping of the same enum and has to be kept in step with it.
 */
#include "platform/ui/Easing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ui {

namespace {
constexpr float kPi = 3.14159265358979323846f;

float InPow(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPow(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// The halves meet at 0.5: for n = 2 the first gives 2 * 0.25 = 0.5 and the second 1 - 1 / 2 = 0.5.
float InOutPow(float t, int n) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(n)) / 2;
}

// Four parabolas of equal curvature, each shifted and raised to join the one before. At t = 1 /
// 2.75 both the first and the second give 1, the second as 0.25 + 0.75.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Sets how far the back curves overshoot: InBack at t = 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25,
// about -0.088.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return InPow(t, 2);
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        // The power alone would give 2^-10, about 0.001, at t = 0, so the end point is set
        // exactly.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which makes the cubic start at 0 and land on 1.
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
        // OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic: {
            // Without this t = 0 would give about -0.0005 instead of 0.
            if (t == 0 || t == 1) return t;
            constexpr float c4 = 2 * kPi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float c4 = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float c5 = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
    }
    // Reached only by a value that is no enumerator; it then acts as linear, matching the fallback
    // in Name.
    return t;
}

const char* Easing::Name(Ease ease) {
    // Indexed by the enum's value, so the order must follow Ease: OutQuad is 2 and finds
    // "easeOutQuad".
    static const char* const kNames[] = {
        "linear",
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "easeInBack", "easeOutBack", "easeInOutBack",
        "easeInBounce", "easeOutBounce", "easeInOutBounce",
        "easeInElastic", "easeOutElastic", "easeInOutElastic",
    };
    // A negative value becomes a huge unsigned one, so the single upper bound check covers both
    // sides.
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "linear";
}

}  // namespace ui
