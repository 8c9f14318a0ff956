#include "client/lobby/ActionMenuController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/shell/FanMenu.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/ui/UIObject.h"

void ActionMenuController::ActivateButton(ui::UIObject* button, float delay) {
    fan_menu::ActivateButton(button, delay);
}

// Toggles rather than only opens, which is how the item handlers fold the menu up after a choice.
// Called while the menu is closed, the same handlers would unfold it.
void ActionMenuController::OpenMenu() {
    if (!isOpen) {
        isOpen = true;
        fan_menu::Open(mainButton, menuItems, "3");
        return;
    }
    isOpen = false;
    fan_menu::Close(mainButton, menuItems, "4", 0.6f);
    ActivateButton(mainButton, 0.5f);
}

// Without a loaded user no request goes out, yet the menu still folds.
void ActionMenuController::RequestRandomGame() {
    if (DataManager::instance && DataManager::instance->thisUser)
        BrainCloudInterface::CallCloudScript("read/getRandomGame",
                                             CloudScriptData{{"playerId", DataManager::instance->thisUser->userId}});
    OpenMenu();
}

void ActionMenuController::RequestLeagueGame() {
    auto& T = LanguageManager::TEXT;
    PopupData pop;
    pop.type = PopupTypes::LEAGUEEXPLAIN;
    pop.id = "LeagueMatchup";
    pop.headLine = T["league_matchup"];
    pop.content = T["leagues_explained"];
    pop.buttons = {T["start_league"]};
    pop.delay = 0.5f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
    OpenMenu();
}

// The contacts list, the player search and the friends list are the social feature's menus.
void ActionMenuController::OpenContacts() {
    OpenMenu();
    if (openContacts) openContacts();
}
void ActionMenuController::SearchOpponent() {
    OpenMenu();
    if (openSearch) openSearch();
}
void ActionMenuController::ViewFriends() {
    OpenMenu();
    if (openFriends) openFriends();
}
