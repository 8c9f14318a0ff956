/*
 * Renders small scenes into a Surface and compares single pixels with colours worked out by hand.
 * The fixture holds the engine, scene, renderer and surface; a test builds objects, mostly through
 * Box, calls Draw and then reads pixels with At and Near. Changes to the objects show up in the
 * surface after the next Draw, not before. Layout coordinates grow upwards from the lower-left
 * corner while surface rows grow downwards, so At flips y. At scale 1 the surface is 640 x 1136
 * pixels.
 */
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

namespace render {
namespace {

struct Rgb {
    int r, g, b;
};

// Drops the alpha byte and splits the rest: 0xFF336699 gives (51, 102, 153).
Rgb RgbOf(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

::testing::AssertionResult Near(std::uint32_t actual, Rgb expected, int tolerance = 3) {
    // Each channel must lie within the tolerance by itself, which leaves room for rounding in
    // blending. Alpha is not compared.
    const Rgb a = RgbOf(actual);
    if (std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
        std::abs(a.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << a.r << "," << a.g << "," << a.b << ") expected ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

class SceneRendererTest : public ::testing::Test {
protected:
    // The scene is built from the engine, so the engine is declared first. The 1 x 1 surface is a
    // mere start; Render is expected to bring it to the size of the scene. The black background is
    // what "nothing drawn" looks like in the tests.
    SceneRendererTest() : scene(engine), surface(1, 1) { renderer.background = Colour::FromHex(0x000000); }

    // A square coloured box whose lower-left corner is at (x, y) in layout units (y up).
    ui::UIObject* Box(const char* name, float x, float y, float w, float h, ui::Color colour,
                      ui::UIObject* parent = nullptr) {
        ui::UIObject* o = ui::UIObject::Create(name, parent);
        // With both anchors and the pivot at (0, 0), anchoredPosition is the distance from the
        // parent's lower-left corner to the box's own, and sizeDelta is its full size.
        o->rect.anchorMin = o->rect.anchorMax = {0, 0};
        o->rect.pivot = {0, 0};
        o->rect.anchoredPosition = {x, y};
        o->rect.sizeDelta = {w, h};
        o->AddComponent<ui::Image>()->color = colour;
        return o;
    }

    // Pixel at layout point (x, y), y up, at scale 1.
    std::uint32_t At(float x, float y) {
        // Flips y: layout height 150 reads row 1136 - 150 = 986. This holds at scale 1 alone;
        // tests at another scale read the surface directly.
        return surface.PixelAt(static_cast<int>(x), static_cast<int>(ui::Scene::kReferenceHeight - y));
    }

    void Draw(double scale = 1.0) { renderer.Render(scene, surface, scale); }

    engine::Engine engine;
    ui::Scene scene;
    SceneRenderer renderer;
    Surface surface;
};

// The tile's position counts from the field's corner, so it covers 110 to 130 on both axes. The
// field ends at 160, which puts (165, 130) just outside. Its colour 0.2, 0.4, 0.6 times 255 gives
// 51, 102, 153.
TEST_F(SceneRendererTest, FillsImagesAtTheirPlaceAndChildrenOverParents) {
    ui::UIObject* field = Box("Field", 100, 100, 60, 60, {0.2f, 0.4f, 0.6f});
    ui::UIObject* tile = Box("Tile", 10, 10, 20, 20, {1, 0, 0}, field);
    ASSERT_NE(tile, nullptr);
    Draw();
    EXPECT_EQ(surface.width(), 640);
    EXPECT_EQ(surface.height(), 1136);
    EXPECT_TRUE(Near(At(150, 150), {51, 102, 153}));  // the field
    EXPECT_TRUE(Near(At(120, 120), {255, 0, 0}));     // the tile on it
    EXPECT_TRUE(Near(At(90, 90), {0, 0, 0}));         // outside both
    EXPECT_TRUE(Near(At(165, 130), {0, 0, 0}));
}

// White at half alpha over blue: red and green become 0.5 x 255, about 128, while blue stays at
// 255 because both layers have it in full.
TEST_F(SceneRendererTest, HalfTransparentGroupBlendsOverWhatIsBelow) {
    Box("Back", 0, 0, 200, 200, {0, 0, 1});
    ui::UIObject* front = Box("Front", 50, 50, 100, 100, {1, 1, 1});
    front->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(At(100, 100), {128, 128, 255}, 4));
    EXPECT_TRUE(Near(At(20, 20), {0, 0, 255}));
}

TEST_F(SceneRendererTest, RotationTurnsTheRectAboutItsPivot) {
    // A bar 200 wide and 20 high centred at (320, 568), turned a quarter: it now stands upright.
    ui::UIObject* bar = ui::UIObject::Create("Bar");
    bar->rect.anchorMin = bar->rect.anchorMax = {0, 0};
    bar->rect.pivot = {0.5f, 0.5f};
    bar->rect.anchoredPosition = {320, 568};
    bar->rect.sizeDelta = {200, 20};
    bar->rect.localRotation = 90;
    bar->AddComponent<ui::Image>()->color = {0, 1, 0};
    // The turned bar reaches 100 up and down from its centre and 10 to each side, so 90 above the
    // centre is inside, and 105 above or 90 to the right is outside.
    Draw();
    EXPECT_TRUE(Near(At(320, 568 + 90), {0, 255, 0}));  // near the upper end, inside
    EXPECT_TRUE(Near(At(320 + 90, 568), {0, 0, 0}));    // where the unturned bar's end was
    EXPECT_TRUE(Near(At(320, 568 + 105), {0, 0, 0}));   // past the turned corner
}

// The mask's own fill has alpha 0, yet it still clips. The child spans x from 50 to 250, so
// without clipping the point at x = 80 would be yellow; the mask's range is 100 to 200.
TEST_F(SceneRendererTest, MaskClipsChildrenToTheParentsRect) {
    ui::UIObject* mask = Box("Mask", 100, 100, 100, 100, {0, 0, 0, 0});
    mask->clipChildren = true;
    Box("Wide", -50, 25, 200, 50, {1, 1, 0}, mask);
    Draw();
    EXPECT_TRUE(Near(At(110, 150), {255, 255, 0}));
    EXPECT_TRUE(Near(At(80, 150), {0, 0, 0}));   // left of the mask
    EXPECT_TRUE(Near(At(199, 150), {255, 255, 0}));
}

// The arc at the lower left is centred on (120, 120). The point (101, 101) lies about 27 from it,
// beyond the radius of 20, while (140, 101) is on the straight part of the edge.
TEST_F(SceneRendererTest, RoundedCornersLeaveTheCornerEmpty) {
    ui::UIObject* tile = Box("Tile", 100, 100, 80, 80, {1, 1, 1});
    tile->GetComponent<ui::Image>()->cornerRadius = 20;
    Draw();
    EXPECT_TRUE(Near(At(101, 101), {0, 0, 0}));
    EXPECT_TRUE(Near(At(140, 101), {255, 255, 255}));
}

// Both boxes cover the same place and the blue one is created later, so red can win through the
// sorting order alone.
TEST_F(SceneRendererTest, CanvasSortingOrderDrawsOverLaterSiblings) {
    ui::UIObject* overlay = Box("Overlay", 0, 0, 100, 100, {1, 0, 0});
    overlay->AddComponent<ui::Canvas>()->sortingOrder = 5;
    Box("Later", 0, 0, 100, 100, {0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0}));
}

TEST_F(SceneRendererTest, TextureChangesShowInTheNextFrame) {
    ui::UIObject* picture = Box("Picture", 0, 0, 100, 100, {1, 1, 1});
    auto texture = std::make_shared<ui::Texture>(2, 2, 0xFFFF0000u);
    picture->GetComponent<ui::Image>()->texture = texture;
    Draw();
    EXPECT_TRUE(Near(At(10, 10), {255, 0, 0}));
    // Changes the pixels in place, behind the same texture pointer. A renderer that recognised a
    // converted picture by its pointer alone would go on showing red.
    for (auto& p : texture->pixels()) p = 0xFF00FF00u;
    Draw();
    EXPECT_TRUE(Near(At(10, 10), {0, 255, 0}));
}

// The tint multiplies each channel: white times (1, 0.5, 0) gives (255, 128, 0). Texture rows run
// downwards, so texel (1, 1) is the lower right quarter, where (95, 5) lies. The wider tolerance
// there allows for colour carried over from neighbouring texels by the stretching.
TEST_F(SceneRendererTest, ImageColourTintsItsPicture) {
    ui::UIObject* picture = Box("Picture", 0, 0, 100, 100, {1, 0.5f, 0});
    auto texture = std::make_shared<ui::Texture>(2, 2, 0xFFFFFFFFu);
    texture->SetPixel(1, 1, 0x00000000u);  // a transparent corner stays transparent
    picture->GetComponent<ui::Image>()->texture = texture;
    Draw();
    EXPECT_TRUE(Near(At(10, 90), {255, 128, 0}));
    EXPECT_TRUE(Near(At(95, 5), {0, 0, 0}, 12));
}

// The box covers 100 to 150 in layout units, hence 200 to 300 in pixels at scale 2. Pixel 250 is
// its middle, and pixel 190 lies just outside.
TEST_F(SceneRendererTest, ScaleMultipliesTheSurface) {
    Box("Field", 100, 100, 50, 50, {1, 0, 1});
    Draw(2.0);
    EXPECT_EQ(surface.width(), 1280);
    EXPECT_EQ(surface.height(), 2272);
    EXPECT_TRUE(Near(surface.PixelAt(250, 2272 - 250), {255, 0, 255}));
    EXPECT_TRUE(Near(surface.PixelAt(190, 2272 - 190), {0, 0, 0}));
}

TEST_F(SceneRendererTest, LabelDrawsTextInsideItsBox) {
    ui::UIObject* box = ui::UIObject::Create("Text");
    box->rect.anchorMin = box->rect.anchorMax = {0, 0};
    box->rect.pivot = {0, 0};
    box->rect.anchoredPosition = {100, 500};
    box->rect.sizeDelta = {300, 60};
    ui::Label* label = box->AddComponent<ui::Label>();
    label->text = "<b>Hello</b> world";
    label->fontSize = 32;
    label->color = ui::Color::White();
    Draw();
    int lit = 0, outside = 0;
    // Samples every second pixel both ways and counts the bright ones inside and outside the box.
    // The box spans 500 to 560 upwards, which is rows 576 to 635. Exact glyph shapes depend on the
    // fonts installed, so the test asks for enough lit pixels instead of a certain picture.
    for (int y = 0; y < surface.height(); y += 2) {
        for (int x = 0; x < surface.width(); x += 2) {
            if (RgbOf(surface.PixelAt(x, y)).r < 100) continue;
            const bool inside = x >= 100 && x < 400 && y >= 1136 - 560 && y < 1136 - 500;
            (inside ? lit : outside)++;
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(SceneRendererTest, LabelPreferredSizeComesFromPango) {
    ui::UIObject* box = ui::UIObject::Create("Text");
    box->rect.sizeDelta = {120, 10};
    ui::Label* label = box->AddComponent<ui::Label>();
    label->fontSize = 20;
    label->text = "several words that cannot fit on one narrow line";
    // A width of 0 sets no limit and gives the text on one line. With 120 it has to wrap, and more
    // than 2.5 times the height means at least three lines.
    const ui::Vec2 oneLine = label->Measure(0);
    const ui::Vec2 wrapped = label->Measure(120);
    EXPECT_GT(oneLine.x, 300);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GT(wrapped.y, oneLine.y * 2.5f);
    label->text = "<b>" + label->text + "</b>";
    EXPECT_GT(label->Measure(0).x, oneLine.x);
}

// Needs no Draw before it: Screenshot takes the scene itself and returns encoded PNG bytes, which
// are decoded again here to check size and colour.
TEST_F(SceneRendererTest, ScreenshotIsAPngOfTheWholeScreen) {
    Box("Field", 0, 0, 640, 1136, {0.5f, 0.5f, 0.5f});
    const std::vector<std::uint8_t> png = renderer.Screenshot(scene);
    auto decoded = ImageCodec::Decode(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), 640);
    EXPECT_EQ(decoded->height(), 1136);
    EXPECT_TRUE(Near(decoded->GetPixel(320, 568), {128, 128, 128}, 1));
}

// Two separate ways to be invisible: the first object is inactive, the second is active with a
// colour of alpha 0.
TEST_F(SceneRendererTest, InactiveAndTransparentObjectsAreNotDrawn) {
    Box("Hidden", 0, 0, 100, 100, {1, 0, 0})->SetActive(false);
    Box("Clear", 200, 0, 100, 100, {1, 0, 0, 0});
    Draw();
    EXPECT_TRUE(Near(At(50, 50), {0, 0, 0}));
    EXPECT_TRUE(Near(At(250, 50), {0, 0, 0}));
}

}  // namespace
}  // namespace render

namespace render {
namespace {

TEST_F(SceneRendererTest, NamedPicturesLoadFromTheResourceFolderAndKeepTheirAspect) {
    const auto dir = std::filesystem::temp_directory_path() / ("qb_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Flags");
    ui::Texture flag(4, 2, 0xFF0000FFu);  // blue, twice as wide as high
    ASSERT_TRUE(ImageCodec::SavePng(flag, (dir / "Flags" / "DK.png").string()));
    // The resource root is shared by the whole process, so the old one is kept and put back at the
    // end for the tests that follow.
    const auto previous = ui::Resources::Root();
    ui::Resources::SetRoot(dir);
    ui::UIObject* picture = Box("Flag", 100, 100, 200, 200, {1, 1, 1});
    ui::Image* image = picture->GetComponent<ui::Image>();
    // The name is relative to the root and has no extension; the file saved above is Flags/DK.png.
    image->sprite = "Flags/DK";
    // The 4 x 2 flag scales to 200 x 100 and sits centred in the square box, from 150 to 250
    // upwards. So (200, 200) is blue, and (200, 110) shows the background.
    image->preserveAspect = true;
    ui::UIObject* missing = Box("Missing", 400, 100, 50, 50, {0, 1, 0});
    missing->GetComponent<ui::Image>()->sprite = "Flags/../../etc/passwd";
    Draw();
    EXPECT_TRUE(Near(At(200, 200), {0, 0, 255}));   // centre of the fitted picture
    EXPECT_TRUE(Near(At(200, 110), {0, 0, 0}));     // below it: 200 x 100 fitted into 200 x 200
    EXPECT_TRUE(Near(At(425, 125), {0, 255, 0}));   // a refused name shows the plain colour
    ui::Resources::SetRoot(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

TEST_F(SceneRendererTest, ABrokenTransformSkipsThatObjectAndSparesTheFrame) {
    ui::UIObject* flat = Box("Flat", 0, 0, 100, 100, {1, 0, 0});
    // Zero width scale flattens the box to a line and leaves a transform that cannot be inverted.
    flat->rect.localScale = {0, 1};
    ui::UIObject* wild = Box("Wild", 0, 200, 100, 100, {1, 0, 0});
    wild->rect.localRotation = std::numeric_limits<float>::quiet_NaN();
    // Created after the two broken objects, so it shows whether drawing goes on past them.
    Box("Fine", 300, 300, 100, 100, {0, 1, 0});
    Draw();
    // The second frame would reveal an error state that the first one left behind in the renderer
    // or the surface.
    Draw();
    EXPECT_TRUE(Near(At(350, 350), {0, 255, 0}));
    EXPECT_TRUE(Near(At(50, 250), {0, 0, 0}));
}

}  // namespace
}  // namespace render
