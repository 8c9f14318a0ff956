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

struct Palette {
    static constexpr ui::Color Background{0.09f, 0.29f, 0.33f};   // deep teal
    static constexpr ui::Color BackgroundTop{0.13f, 0.40f, 0.43f};
    static constexpr ui::Color Card{0.99f, 0.98f, 0.95f};
    static constexpr ui::Color Ink{0.12f, 0.14f, 0.16f};
    static constexpr ui::Color Muted{0.42f, 0.46f, 0.49f};
    static constexpr ui::Color OnDark{0.97f, 0.97f, 0.95f};
    static constexpr ui::Color OnDarkMuted{0.75f, 0.84f, 0.84f};
    static constexpr ui::Color Primary{0.96f, 0.62f, 0.17f};      // warm orange
    static constexpr ui::Color Secondary{0.20f, 0.55f, 0.80f};    // tile blue
    static constexpr ui::Color Quiet{0.88f, 0.89f, 0.88f};
    static constexpr ui::Color Danger{0.84f, 0.24f, 0.20f};
    static constexpr ui::Color FieldFill{1, 1, 1};
    static constexpr ui::Color FieldEdge{0.80f, 0.82f, 0.82f};
    static constexpr ui::Color Dim{0, 0, 0, 0.55f};
};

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
// A rounded button with a centred label (the label is its first child, "Label").
ui::Button* MakeButton(ui::UIObject* object, const std::string& label, ui::Color fill, ui::Color ink,
                       float fontSize = 28);
// A labelled single-line field: a caption above a white rounded box.
ui::InputField* MakeField(ui::UIObject* object, const std::string& caption, const std::string& hint,
                          bool password);

}  // namespace scene
