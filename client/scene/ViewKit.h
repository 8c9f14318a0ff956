#pragma once
// The parts every full-screen view is made of, shared by the features' screens: the view frame
// under the views manager, the night title bar with its back arrow, labels and buttons that
// carry their text key, a link, a captioned field, the game's mark, a picture placeholder and a
// country flag.

#include "client/scene/Widgets.h"

#include <functional>
#include <string>

namespace ui {
class Image;
}

namespace scene {

inline constexpr float kMargin = 40;  // the screens' side margin for content columns
inline constexpr float kHeader = 132;  // the height of a view's title bar

// A label whose text is the key's text in the current language (TranslateText).
ui::Label* Keyed(ui::UIObject* object, const std::string& key, float size, ui::Color color,
                 ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter, bool bold = false);
ui::Button* KeyedButton(ui::UIObject* object, const std::string& key, ButtonKind kind, std::function<void()> onClick);
// A quiet text button (a link).
ui::UIObject* Link(ui::UIObject* object, const std::string& key, float size, ui::Color color,
                   std::function<void()> onClick);
// A captioned single-line field, a band of the view at `centerY`.
ui::InputField* Field(ui::UIObject* view, const std::string& name, float centerY, const std::string& captionKey,
                      bool password);

// A full-screen view named `name`: the background, its sliding `Tweens` and its `ViewComponent`.
ui::UIObject* MakeView(ui::UIObject* parent, const std::string& name);
// The night title bar of a view: a back arrow (one view back) and the view's title.
void Header(ui::UIObject* view, const std::string& titleKey);
// Opens the named view (ViewsManager).
void OpenViewNamed(const std::string& name);

// The game's mark: four 7s, one per colour, fanned like a hand.
void Hand(ui::UIObject* parent, float centerY, float tileWidth);
// A round picture placeholder with the player's initial, and the picture itself above it
// (hidden until one is loaded).
void Avatar(ui::UIObject* avatar, ui::Label*& initial, ui::UIObject*& picture);
// A country flag: the picture kept in its proportions, with small corners.
ui::Image* FlagImage(ui::UIObject* flag);

}  // namespace scene
