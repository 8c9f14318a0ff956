/*
 * Creates the basic pieces of a screen as children of a given parent: panels, backdrops, labels,
 * shadows and number tiles. Panel and Text place a box by its offset from the parent's anchor and
 * return what they made for further changes. Tile is put together from those two, with its inner
 * sizes as fractions of its own size so that it scales.
 */
#include "client/scene/SceneKit.h"

#include "client/shell/Palette.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

namespace scene {

void AddShadow(ui::UIObject* object, Elevation elevation) {
    // No component is added for None, so Panel can pass its elevation on unchecked.
    if (elevation == Elevation::None) return;
    auto* shadow = object->AddComponent<ui::Shadow>();
    switch (elevation) {
        case Elevation::Level1:
            shadow->offset = {0, -2};
            shadow->softness = 6;
            shadow->color = {0, 0, 0, 0.10f};
            break;
        case Elevation::Level2:
            shadow->offset = {0, -4};
            shadow->softness = 10;
            shadow->color = {0, 0, 0, 0.16f};
            break;
        // Level3 lands here, as would any value added to the enum later.
        default:
            shadow->offset = {0, -12};
            shadow->softness = 28;
            shadow->color = {0, 0, 0, 0.30f};
            break;
    }
}

ui::UIObject* Panel(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, ui::Color fill,
                    float cornerRadius, Elevation elevation) {
    ui::UIObject* panel = ui::UIObject::Create(std::move(name), parent);
    panel->rect.anchoredPosition = at;
    panel->rect.sizeDelta = size;
    auto* image = panel->AddComponent<ui::Image>();
    image->color = fill;
    image->cornerRadius = cornerRadius;
    // Panels are decoration and let presses through; a Backdrop keeps the image's default.
    image->raycastTarget = false;
    AddShadow(panel, elevation);
    return panel;
}

ui::UIObject* Backdrop(ui::UIObject* parent, std::string name, ui::Color fill) {
    ui::UIObject* backdrop = ui::UIObject::Create(std::move(name), parent);
    backdrop->rect.anchorMin = {0, 0};
    backdrop->rect.anchorMax = {1, 1};
    // With the anchors in opposite corners, a size of zero means exactly the parent's size.
    backdrop->rect.sizeDelta = {0, 0};
    auto* image = backdrop->AddComponent<ui::Image>();
    image->color = fill;
    return backdrop;
}

ui::Label* Text(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& text,
                float fontSize, ui::Color colour, bool bold, ui::TextAnchor alignment) {
    ui::UIObject* object = ui::UIObject::Create(std::move(name), parent);
    object->rect.anchoredPosition = at;
    object->rect.sizeDelta = size;
    auto* label = object->AddComponent<ui::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = colour;
    label->bold = bold;
    label->alignment = alignment;
    return label;
}

ui::UIObject* Tile(ui::UIObject* parent, std::string name, ui::Vec2 at, ui::Vec2 size, const std::string& number,
                   ui::Color numberColour) {
    // For a tile of 96 by 124 the corner radius is about 14, the number is about 68 high and sits
    // 7 above the centre, and the mark is about 21 by 6.
    ui::UIObject* tile = Panel(parent, std::move(name), at, size, palette::tileFace.light, size.x * 0.146f,
                               Elevation::Level2);
    Text(tile, "Number", {0, size.y * 0.06f}, size, number, size.y * 0.55f, numberColour, true);
    // A small mark in the number's colour at the foot of the face, as on the tiles in play.
    Panel(tile, "Mark", {0, -size.y * 0.34f}, {size.x * 0.22f, size.y * 0.05f}, numberColour.WithAlpha(0.55f),
          size.y * 0.025f);
    return tile;
}

}  // namespace scene
