#pragma once
// Builds the popup layer: the popup dimmer and one popup object for every popup kind, each a
// card with a title, a body, the four button rows and the achievement icons.

#include <functional>

namespace ui {
class Button;
class InputField;
class Label;
class UIObject;
}  // namespace ui
class PopupManager;
class Tweens;

namespace scene {

// The object tree of the create-user popup ("CreateUserPop", kind CREATEPLAYER), for the
// account to wire its form onto.
struct CreateUserPopParts {
    ui::UIObject* pop = nullptr;
    Tweens* tween = nullptr;
    ui::InputField* userName = nullptr;
    ui::InputField* email = nullptr;
    ui::InputField* pass1 = nullptr;
    ui::InputField* pass2 = nullptr;
    ui::UIObject* errorObject = nullptr;
    ui::Label* errorText = nullptr;
    ui::Button* save = nullptr;
    ui::Button* skip = nullptr;
};
// Wires the account's form onto the create-user popup when the popup objects are built (set by
// whoever composes the screens; unset, the popup has no form).
extern std::function<void(const CreateUserPopParts&)> attachCreateUserPop;

// Builds the layer under `parent` (stretched over it) and returns its PopupManager.
PopupManager* BuildPopupLayer(ui::UIObject* parent);
// Builds the dimmer and the popup objects under `layer` into `manager`'s fields.
void BuildPopupObjects(ui::UIObject* layer, PopupManager* manager);

}  // namespace scene
