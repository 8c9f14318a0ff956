#pragma once
// The main view's fan-out menu for starting a match, and the shared dimmer behind menus.
// Opening turns the main button by 45 degrees, dims the screen and shows the items, which take
// taps only after 0.5 s; closing turns it back, slides the items away and hides the button
// 0.6 s later.

#include "client/shell/MainDimmerComponent.h"
#include "platform/ui/Component.h"

#include <functional>
#include <vector>

namespace ui {
class UIObject;
}  // namespace ui

class ActionMenuController : public ui::Component {
public:
    std::vector<ui::UIObject*> menuItems;  // each with a Button (and a Tweens to slide back)
    ui::UIObject* mainButton = nullptr;
    bool isOpen = false;

    void OpenMenu();
    // After `delay` seconds the object's button takes taps again.
    void ActivateButton(ui::UIObject* button, float delay);

    void RequestRandomGame();
    void RequestLeagueGame();
    // The social lists, set by the app: the contacts, search and friends menus.
    std::function<void()> openContacts, openSearch, openFriends;

    void OpenContacts();
    void SearchOpponent();
    void ViewFriends();
};
