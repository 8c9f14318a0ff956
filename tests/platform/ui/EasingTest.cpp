/*
 * Samples the easing curves through Easing::Evaluate and compares the results with fixed numbers
 * under small tolerances. One group of tests loops over curve lists for shared rules such as the
 * end points, the other checks exact values, overshoot and symmetry. The tests share only the
 * constant list of curves, so they can run in any order.
 */
#include "platform/ui/Easing.h"

#include <gtest/gtest.h>

namespace {

using ui::Ease;
using ui::Easing;

// Written out by hand, so a new curve gets the end point and clamping checks only once it is added
// here.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,     Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint, Ease::InSine,     Ease::OutSine,     Ease::InOutSine,  Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,   Ease::InOutBounce, Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic,
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsOutsideTheRange) {
    for (Ease e : kAll) {
        // Puts the curve's name into a failure message, which would otherwise show only the
        // numbers.
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_NEAR(Easing::Evaluate(e, 0), 0, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(e, 1), 1, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(e, -0.5f), 0, 1e-5);
        EXPECT_NEAR(Easing::Evaluate(e, 1.5f), 1, 1e-5);
    }
}

TEST(Easing, InOutCurvesPassThroughTheMiddle) {
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint, Ease::InOutSine,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic}) {
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_NEAR(Easing::Evaluate(e, 0.5f), 0.5f, 1e-4);
    }
}

TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values follow from the usual formulas. InExpo at 0.9 is 2^(10 * 0.9 - 10) = 2^-1 =
    // 0.5, OutCirc at 0.5 is sqrt(1 - 0.25), and InBounce at 0.5 is 1 - 0.765625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutSine, 1.0f / 3, 0.5f},
        {Ease::InExpo, 0.9f, 0.5f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4);
    }
}

TEST(Easing, BackAndElasticOvershoot) {
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1);
    EXPECT_GT(Easing::Evaluate(Ease::OutElastic, 0.1f), 1);
}

TEST(Easing, QuadOutIsMirrorOfQuadIn) {
    // 0.125 is exact in binary, so t reaches exactly 1 and both ends are compared.
    for (float t = 0; t <= 1; t += 0.125f)
        EXPECT_NEAR(Easing::Evaluate(Ease::OutQuad, t), 1 - Easing::Evaluate(Ease::InQuad, 1 - t), 1e-6);
}

}  // namespace
