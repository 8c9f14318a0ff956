#pragma once
// Small builders for the screens, following docs/design.md: filled panels, labels, tiles and
// shadows with the design's numbers, so every screen uses the same values.

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextAnchor.h"

#include <string>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

namespace scene {

// The design's shadow levels: 1 rows and tiles, 2 buttons, 3 popups and the spinner card.
enum class Elevation { None, Level1, Level2, Level3 };

// A rectangle of `size` centred at `at` (from the parent's centre), filled, with corners.
ui::UIObject* Panel(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, ui::Color fill,
                    float cornerRadius = 0, Elevation elevation = Elevation::None);
// The whole parent, filled.
ui::UIObject* Backdrop(ui::UIObject* parent, std::string name, ui::Color fill);
ui::Label* Text(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& text,
                float fontSize, ui::Color colour, bool bold = false,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter);
void AddShadow(ui::UIObject* object, Elevation elevation);
// A tile of the game's look: face, number in its colour.
ui::UIObject* Tile(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& number,
                   ui::Color numberColour);

}  // namespace scene
