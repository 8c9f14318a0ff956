/*
 * Reads a tile back from the scene: its number from the label's text, and the tile itself from a
 * field's first child.
 */
#include "client/game/TileController.h"

#include <charconv>

#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

int TileController::ShownNumber() const {
    if (!tileTextNumber) return 0;
    const std::string& text = tileTextNumber->text;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text after the digits is ignored, so "7a" gives 7.
    if (error != std::errc() || end == text.data()) return 0;
    return value;
}

TileController* TileController::OnField(const ui::UIObject* field) {
    if (!ui::UIObject::Alive(field) || field->childCount() == 0) return nullptr;
    return field->GetChild(0)->GetComponent<TileController>();
}
