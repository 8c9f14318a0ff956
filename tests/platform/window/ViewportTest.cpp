#include "platform/window/Viewport.h"

#include <gtest/gtest.h>

namespace window {
namespace {

struct ViewportCase {
    const char* what;
    int windowW, windowH, drawableW, drawableH;
    double scale;
    int offsetX, offsetY;
    float pointX, pointY;   // window points
    float layoutX, layoutY; // expected layout units (y up)
};

class ViewportCases : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ViewportCases, FitsTheLayoutAndMapsPoints) {
    const ViewportCase& c = GetParam();
    Viewport v;
    v.Update(c.windowW, c.windowH, c.drawableW, c.drawableH);
    EXPECT_NEAR(v.scale(), c.scale, 1e-6) << c.what;
    EXPECT_EQ(v.offsetX(), c.offsetX) << c.what;
    EXPECT_EQ(v.offsetY(), c.offsetY) << c.what;
    const ui::Vec2 p = v.WindowToLayout(c.pointX, c.pointY);
    EXPECT_NEAR(p.x, c.layoutX, 0.01) << c.what;
    EXPECT_NEAR(p.y, c.layoutY, 0.01) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportCases,
    ::testing::Values(
        // Same aspect: the layout fills the window; the centre maps to the centre.
        ViewportCase{"exact", 640, 1136, 640, 1136, 1.0, 0, 0, 320, 568, 320, 568},
        ViewportCase{"a 450 x 800 window", 450, 800, 450, 800, 450.0 / 640, 0, 0, 0, 0, 0, 1136},
        // Twice the pixels per point: same layout point, twice the scale.
        ViewportCase{"high density", 450, 800, 900, 1600, 900.0 / 640, 0, 1, 0, 0.5f, 0, 1136},
        // A wide window: bars left and right; the layout's left edge sits at the offset.
        ViewportCase{"letterboxed sideways", 1000, 568, 1000, 568, 0.5, 340, 0, 340, 568, 0, 0},
        ViewportCase{"letterboxed above and below", 320, 1000, 320, 1000, 0.5, 0, 216, 160, 500, 320, 568},
        ViewportCase{"point in the bar", 1000, 568, 1000, 568, 0.5, 340, 0, 100, 284, -480, 568}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(Viewport, FingerFractionsMapLikePoints) {
    Viewport v;
    v.Update(450, 800, 900, 1600);
    const ui::Vec2 a = v.NormalizedToLayout(0.5f, 0.25f);
    const ui::Vec2 b = v.WindowToLayout(225, 200);
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

}  // namespace
}  // namespace window
