#pragma once
// The building blocks every screen is made of, in the app's visual language: colours, text,
// rounded cards, buttons and text fields.

#include "platform/ui/Color.h"
#include "platform/ui/TextAnchor.h"

#include <string>

namespace ui {
class Button;
class InputField;
class Label;
class UIObject;
}  // namespace ui

namespace scene {

constexpr ui::Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// The light scheme of the app's visual language (docs/design.md).
struct Palette {
    static constexpr ui::Color Background = Hex(0xF6F4EF);
    static constexpr ui::Color Surface = Hex(0xFFFFFF);
    static constexpr ui::Color Raised = Hex(0xEFECE5);
    static constexpr ui::Color Divider = Hex(0xE4DFD4);
    static constexpr ui::Color Ink = Hex(0x1D2330);
    static constexpr ui::Color Muted = Hex(0x6A7181);
    static constexpr ui::Color TileFace = Hex(0xFBF7EE);
    static constexpr ui::Color Primary = Hex(0x3E7BFA);
    static constexpr ui::Color OnPrimary = Hex(0xFFFFFF);
    static constexpr ui::Color SecondaryFill = Hex(0xE6EEFF);
    static constexpr ui::Color SecondaryLabel = Hex(0x3E7BFA);
    static constexpr ui::Color Night = Hex(0x17233A);
    static constexpr ui::Color NightText = Hex(0xF6F4EF);
    static constexpr ui::Color NightSecondary = Hex(0x8FA0BD);
    static constexpr ui::Color Red = Hex(0xE5484D);
    static constexpr ui::Color Blue = Hex(0x3E7BFA);
    static constexpr ui::Color Yellow = Hex(0xF2B43A);
    static constexpr ui::Color Green = Hex(0x2FA66A);
    static constexpr ui::Color Dim = Hex(0x000000, 0.55f);
};

// The design's shadow levels: 1 rows and tiles, 2 buttons, 3 popups and cards.
void AddShadow(ui::UIObject* object, int level);

// Stretches `object` over its parent, inset by `inset` on every side.
ui::UIObject* Fill(ui::UIObject* object, float inset = 0);
// A box of `size` with its centre at `center` from the parent's top-centre (y down), the
// usual way a phone screen is laid out.
ui::UIObject* PlaceTop(ui::UIObject* object, float centerY, float width, float height);
// A full-width band at `centerY` from the parent's top, inset `side` on left and right.
ui::UIObject* BandTop(ui::UIObject* object, float centerY, float height, float side);

ui::Label* Text(ui::UIObject* object, const std::string& text, float size, ui::Color color,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter, bool bold = false);
ui::UIObject* Card(ui::UIObject* object, ui::Color color, float radius);
enum class ButtonKind { Primary, Secondary, Quiet };
// A button of the design (height 88, radius 22, label 24 bold, level 2 shadow); the label is
// its first child, "Label".
ui::Button* MakeButton(ui::UIObject* object, const std::string& label, ButtonKind kind);
// A round icon button for header bars (a glyph on the night surface).
ui::Button* MakeIconButton(ui::UIObject* object, const std::string& glyph);
// A labelled single-line field: a caption above a raised rounded box.
ui::InputField* MakeField(ui::UIObject* object, const std::string& caption, const std::string& hint,
                          bool password);

}  // namespace scene
