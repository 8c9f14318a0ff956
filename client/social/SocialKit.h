#pragma once
// The look shared by the social screens (docs/design.md, "Social lists and chat"): the list
// menu card with its title and close button, person and invitation rows, scheme colours.

#include "client/shell/Palette.h"
#include "platform/ui/TextAnchor.h"

#include <functional>
#include <string>

namespace ui {
class Image;
class InputField;
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

namespace social {

inline constexpr float kRowHeight = 112;
inline constexpr float kRowGap = 12;

// Paints the object's Image (or the label) in the scheme colour, now and on every change.
ui::Image* SchemeFill(ui::UIObject* object, const SchemeColor& color, float radius);
ui::Label* SchemeText(ui::UIObject* object, const std::string& text, float size, const SchemeColor& color,
                      bool bold, ui::TextAnchor alignment = ui::TextAnchor::MiddleLeft);
// A label whose text is the key's text in the player's language (kept current).
ui::Label* KeyedText(ui::UIObject* object, const std::string& key, float size, const SchemeColor& color, bool bold,
                     ui::TextAnchor alignment = ui::TextAnchor::MiddleLeft);

struct ListMenu {
    ui::UIObject* menu = nullptr;      // the card, inactive until opened
    ui::UIObject* body = nullptr;      // below the title: what the menu holds
    ui::RecyclingListView* list = nullptr;
    ui::Label* emptyText = nullptr;    // shown while the list is empty
};

// A list menu: a card over the main dimmer with a title (text key), a close button that calls
// `close`, and a scrolling list whose top is `listTop` below the title.
ListMenu BuildListMenu(ui::UIObject* parent, const std::string& name, const std::string& titleKey,
                       const std::string& emptyKey, float listTop, std::function<void()> close);

// Registers the row templates "PlayerComponent" and "InvitesComponent".
void RegisterRowTemplates();

// A single-line field in a raised box with a hint.
ui::InputField* SocialField(ui::UIObject* box, const std::string& hintKey, float fontSize);

}  // namespace social
