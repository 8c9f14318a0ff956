/*
 * Places objects through their rects and dresses them with components, giving screens their common
 * parts. Fill, PlaceTop and BandTop overwrite anchors, pivot, position and size together, and
 * return the object so that calls can nest. Text, Card and AddShadow add a component to the object
 * they are given. MakeButton, MakeIconButton and MakeField combine these and leave the placing of
 * the outer object to the caller.
 */
#include "client/scene/Widgets.h"

#include "client/shell/ButtonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

namespace scene {

ui::UIObject* Fill(ui::UIObject* object, float inset) {
    object->rect.anchorMin = {0, 0};
    object->rect.anchorMax = {1, 1};
    object->rect.pivot = {0.5f, 0.5f};
    object->rect.anchoredPosition = {0, 0};
    // With stretched anchors sizeDelta is added to the parent's size: an inset of 10 gives -20, so
    // a parent 300 wide yields 280, centred.
    object->rect.sizeDelta = {-2 * inset, -2 * inset};
    return object;
}

ui::UIObject* PlaceTop(ui::UIObject* object, float centerY, float width, float height) {
    object->rect.anchorMin = {0.5f, 1};
    object->rect.anchorMax = {0.5f, 1};
    object->rect.pivot = {0.5f, 0.5f};
    // Rect y grows upwards, so the distance down is negated: a centerY of 100 puts the centre 100
    // below the parent's top edge.
    object->rect.anchoredPosition = {0, -centerY};
    object->rect.sizeDelta = {width, height};
    return object;
}

ui::UIObject* BandTop(ui::UIObject* object, float centerY, float height, float side) {
    object->rect.anchorMin = {0, 1};
    object->rect.anchorMax = {1, 1};
    object->rect.pivot = {0.5f, 0.5f};
    object->rect.anchoredPosition = {0, -centerY};
    // Only the width stretches, so x is relative to the parent (a side of 24 takes off 48) while
    // height is absolute.
    object->rect.sizeDelta = {-2 * side, height};
    return object;
}

ui::Label* Text(ui::UIObject* object, const std::string& text, float size, ui::Color color,
                ui::TextAnchor alignment, bool bold) {
    auto* label = object->AddComponent<ui::Label>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    // Wrapping is on by default here; single-line users such as MakeField turn it off on the
    // returned label.
    label->wrap = true;
    return label;
}

ui::UIObject* Card(ui::UIObject* object, ui::Color color, float radius) {
    auto* image = object->AddComponent<ui::Image>();
    image->color = color;
    image->cornerRadius = radius;
    return object;
}

void AddShadow(ui::UIObject* object, int level) {
    auto* shadow = object->AddComponent<ui::Shadow>();
    switch (level) {
        case 1: shadow->offset = {0, -2}, shadow->softness = 6, shadow->color = {0, 0, 0, 0.10f}; break;
        case 2: shadow->offset = {0, -4}, shadow->softness = 10, shadow->color = {0, 0, 0, 0.16f}; break;
        // Level 3 lands here, as does any number other than 1 or 2.
        default: shadow->offset = {0, -12}, shadow->softness = 28, shadow->color = {0, 0, 0, 0.30f}; break;
    }
}

ui::Button* MakeButton(ui::UIObject* object, const std::string& label, ButtonKind kind) {
    const ui::Color fill = kind == ButtonKind::Primary ? Palette::Primary
                           : kind == ButtonKind::Secondary ? Palette::SecondaryFill
                                                           : ui::Color::Clear();
    // Quiet shares the Secondary ink; it differs by its clear fill and by having no shadow.
    const ui::Color ink = kind == ButtonKind::Primary ? Palette::OnPrimary : Palette::SecondaryLabel;
    Card(object, fill, 22);
    if (kind != ButtonKind::Quiet) AddShadow(object, 2);
    auto* button = object->AddComponent<ui::Button>();
    object->AddComponent<ButtonController>();
    ui::UIObject* text = Fill(object->AddChild("Label"), 0);
    // Replaces the zero inset from Fill, keeping the text 16 from the left and right edges and 4
    // from the top and bottom.
    text->rect.sizeDelta = {-32, -8};
    Text(text, label, 24, ink, ui::TextAnchor::MiddleCenter, true);
    return button;
}

ui::Button* MakeIconButton(ui::UIObject* object, const std::string& glyph) {
    Card(object, Palette::NightText.WithAlpha(0.10f), 16);
    auto* button = object->AddComponent<ui::Button>();
    object->AddComponent<ButtonController>();
    Text(Fill(object->AddChild("Label"), 0), glyph, 40, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
    return button;
}

ui::InputField* MakeField(ui::UIObject* object, const std::string& caption, const std::string& hint,
                          bool password) {
    // The caption hangs from the object's top (30 high) and the box stands on its bottom (80
    // high), so the object needs a height of at least 110 to keep them from overlapping.
    ui::UIObject* captionObject = object->AddChild("Caption");
    captionObject->rect.anchorMin = {0, 1};
    captionObject->rect.anchorMax = {1, 1};
    captionObject->rect.pivot = {0.5f, 1};
    captionObject->rect.anchoredPosition = {0, 0};
    captionObject->rect.sizeDelta = {-8, 30};
    Text(captionObject, caption, 20, Palette::Muted, ui::TextAnchor::MiddleLeft, true);

    ui::UIObject* box = object->AddChild("Box");
    box->rect.anchorMin = {0, 0};
    box->rect.anchorMax = {1, 0};
    box->rect.pivot = {0.5f, 0};
    box->rect.anchoredPosition = {0, 0};
    box->rect.sizeDelta = {0, 80};
    Card(box, Palette::Raised, 16);
    // The field lives on the Box child, so the returned component's object is the box and not the
    // object passed in.
    auto* field = box->AddComponent<ui::InputField>();
    if (password) field->contentType = ui::InputField::ContentType::Password;
    field->characterLimit = 64;
    field->caretColor = Palette::Ink;
    ui::UIObject* text = Fill(box->AddChild("Text"), 0);
    text->rect.sizeDelta = {-36, 0};
    // The typed text and the placeholder get the same rect, size and alignment, so the hint sits
    // exactly where typing will appear.
    field->textComponent = Text(text, "", 26, Palette::Ink, ui::TextAnchor::MiddleLeft);
    field->textComponent->wrap = false;
    ui::UIObject* placeholder = Fill(box->AddChild("Placeholder"), 0);
    placeholder->rect.sizeDelta = {-36, 0};
    field->placeholder = Text(placeholder, hint, 26, Palette::Muted, ui::TextAnchor::MiddleLeft);
    field->placeholder->wrap = false;
    return field;
}

}  // namespace scene
