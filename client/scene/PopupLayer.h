#pragma once
// Builds the popup layer: the popup dimmer and one popup object for every popup kind, each a
// card with a title, a body, the four button rows and the achievement icons.

namespace ui {
class UIObject;
}
class PopupManager;

namespace scene {

// Builds the layer under `parent` (stretched over it) and returns its PopupManager.
PopupManager* BuildPopupLayer(ui::UIObject* parent);
// Builds the dimmer and the popup objects under `layer` into `manager`'s fields.
void BuildPopupObjects(ui::UIObject* layer, PopupManager* manager);

}  // namespace scene
