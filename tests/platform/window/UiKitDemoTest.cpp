/*
 * Runs the whole demo screen in a headless host and checks both what is drawn and how it answers
 * to input. Each test gets its own engine, scene, demo and host, and half a second has passed
 * before it begins. Tests reach the parts through the references the demo keeps, send touches
 * through the scene's input, advance the engine and then read the tree; the first test reads
 * pixels of the finished picture as well.
 */
#include "platform/window/demo/UiKitDemo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/ImageCodec.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "platform/window/Host.h"

namespace demo {
namespace {

// Shifts of 16, 8 and 0 give red, green and blue; for 0xFF336699 a shift of 8 gives 0x66, which is
// 102.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

::testing::AssertionResult Near(std::uint32_t argb, ui::Color c, int tolerance = 4) {
    // Channels are compared one by one on the 0 to 255 scale, so a large error in one cannot hide
    // behind the others. Alpha is not compared.
    const int r = Channel(argb, 16), g = Channel(argb, 8), b = Channel(argb, 0);
    const int er = static_cast<int>(std::lround(c.r * 255)), eg = static_cast<int>(std::lround(c.g * 255)),
              eb = static_cast<int>(std::lround(c.b * 255));
    if (std::abs(r - er) <= tolerance && std::abs(g - eg) <= tolerance && std::abs(b - eb) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r << "," << g << "," << b << ") vs (" << er << "," << eg << "," << eb << ")";
}

class UiKitDemoTest : public ::testing::Test {
protected:
    UiKitDemoTest() : scene(engine), host(engine, scene, Options()) { engine.Advance(0.5); }

    static window::HostOptions Options() {
        window::HostOptions o;
        o.headless = true;
        return o;
    }

    // The fields lie row by row, 15 to a row: row 7, column 3 is 7 * 15 + 3 = 108. Both numbers
    // must be within 0 to 14.
    ui::UIObject* Field(int row, int col) { return demo.fields[static_cast<std::size_t>(row * 15 + col)].Get(); }

    // World y grows upwards and picture rows grow downwards, so world y = 1000 is read from row
    // 136. The point must lie inside the 640 by 1136 layout.
    std::uint32_t PixelAt(const ui::Texture& screen, ui::Vec2 world) {
        return screen.GetPixel(static_cast<int>(world.x), static_cast<int>(1136 - world.y));
    }

    engine::Engine engine;
    ui::Scene scene;
    UiKitDemo demo;
    window::Host host;
};

TEST_F(UiKitDemoTest, ScreenShowsTheBoardAndItsTiles) {
    ASSERT_EQ(demo.fields.size(), 225u);
    const ui::Texture screen = host.ReadScreen();
    EXPECT_TRUE(Near(PixelAt(screen, Field(0, 0)->WorldPosition()), Palette::Field));
    // The red run starts at row 7, column 3: a tile face with a red number on it.
    const ui::Vec2 tile = Field(7, 3)->WorldPosition();
    // Up and to the left of the centre, where the face shows and the number does not cover it.
    EXPECT_TRUE(Near(PixelAt(screen, tile + ui::Vec2{-12, 12}), Palette::TileFace));
    const std::vector<std::uint8_t> png = host.Screenshot();
    // Decoding proves that the bytes are a complete picture, not just that some were returned.
    auto decoded = render::ImageCodec::Decode(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width(), 640);
    EXPECT_EQ(decoded->height(), 1136);
}

TEST_F(UiKitDemoTest, DraggedTileSnapsToTheNearestField) {
    ui::UIObject* tile = demo.dragTile.Get();
    ASSERT_NE(tile, nullptr);
    const ui::Vec2 from = tile->WorldPosition();
    const ui::Vec2 target = Field(10, 2)->WorldPosition() + ui::Vec2{9, -7};  // a little off centre
    ui::TouchInput& input = scene.input();
    input.Press(from);
    engine.StepFrame();
    // Ten even steps with a frame after each, so the tile follows the finger as in a real drag;
    // the last step is the target itself.
    for (int i = 1; i <= 10; ++i) {
        input.Drag(ui::Vec2::Lerp(from, target, i / 10.0f));
        engine.StepFrame();
    }
    input.Release(target);
    // Leaves time for the tile to glide into place and return to its normal scale before both are
    // checked.
    engine.Advance(1.0);
    EXPECT_EQ(tile->parent(), Field(10, 2));
    EXPECT_NEAR(tile->WorldPosition().x, Field(10, 2)->WorldPosition().x, 0.5);
    EXPECT_NEAR(tile->WorldPosition().y, Field(10, 2)->WorldPosition().y, 0.5);
    EXPECT_NEAR(tile->WorldScale().x, 1.0, 1e-3);
}

TEST_F(UiKitDemoTest, ButtonStartsTheSpinTween) {
    ui::UIObject* button = demo.shuffleButton.Get();
    ui::UIObject* tile = Field(7, 3)->FindChild("Tile");
    ASSERT_NE(tile, nullptr);
    scene.input().Press(button->WorldPosition());
    scene.input().Release(button->WorldPosition());
    engine.Advance(0.3);
    EXPECT_GT(std::fabs(tile->rect.localRotation), 1.0f);
    engine.Advance(3.0);
    // Any number of whole turns passes: 360 and 720 both leave 0.
    EXPECT_NEAR(std::fmod(tile->rect.localRotation, 360.0f), 0.0f, 0.01);
}

TEST_F(UiKitDemoTest, ListRestsOnARowAndNamesIt) {
    auto* list = demo.list.Get()->GetComponent<ui::RecyclingListView>();
    EXPECT_EQ(list->itemCount(), 200);
    // Must hold before the next lines, which use the row as an index.
    ASSERT_GE(demo.nearestRow, 0);
    EXPECT_EQ(list->NearestItemIndex(), demo.nearestRow);
    EXPECT_NEAR(list->ShownItemOfIndex(demo.nearestRow)->distanceFromSnapPoint, 0, 0.5);
    // Rows count from 0 but are named from 1, so row 4 reads "Row 5".
    EXPECT_EQ(demo.nearestLabel.Get()->GetComponent<ui::Label>()->text, "Row " + std::to_string(demo.nearestRow + 1));
    // Of 200 rows just a few objects exist, since rows that scroll out are used again.
    EXPECT_LT(list->ShownItems().size(), 10u);
}

TEST_F(UiKitDemoTest, TypedNameGreetsWithoutTakingMarkupFromInput) {
    ui::UIObject* name = demo.nameField.Get();
    ui::Keyboard::PressAt(name->WorldPosition());
    scene.input().Press(name->WorldPosition());
    scene.input().Release(name->WorldPosition());
    engine.StepFrame();
    ASSERT_TRUE(ui::Keyboard::Text("<b>Ada"));
    const std::string greeting = ui::UIObject::Find("Greeting")->GetComponent<ui::Label>()->text;
    // The typed "<" comes out as the similar-looking character U+2039, so the only tags in the
    // label are the greeting's own. The literal is split because the "b" after \xB9 would
    // otherwise be read as another hex digit.
    EXPECT_EQ(greeting, "Hello, <b>\xE2\x80\xB9" "b>Ada</b>");
    // The keyboard is reached through static calls, so the field gives up the focus before its
    // scene goes away.
    name->GetComponent<ui::InputField>()->DeactivateInputField();
}

}  // namespace
}  // namespace demo
