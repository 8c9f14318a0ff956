#include "client/lobby/ActionMenuController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/QB.h"
#include "client/shell/Tweens.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace {

void SetTaps(ui::UIObject* object, bool on) {
    if (!object) return;
    if (auto* b = object->GetComponent<ui::Button>()) b->interactable = on;
}

}  // namespace

void ActionMenuController::ActivateButton(ui::UIObject* button, float delay) {
    ui::ObjectRef ref(button);
    ui::Invoke(nullptr, delay, [ref] { SetTaps(ref.Get(), true); });
}

void ActionMenuController::OpenMenu() {
    if (!isOpen) {
        isOpen = true;
        if (mainButton) mainButton->SetActive(true);
        QB::Log("DIM", "3");
        if (MainDimmerComponent::instance) {
            MainDimmerComponent::instance->PlaceLayerBelow(mainButton);
            MainDimmerComponent::instance->ActivateMainDimmer(true);
        }
        if (mainButton) {
            ui::Tween::RotateBy(mainButton, 45, 0.5f);
            SetTaps(mainButton, false);
            ActivateButton(mainButton, 0.5f);
        }
        for (ui::UIObject* item : menuItems) {
            item->SetActive(true);
            SetTaps(item, false);
            ActivateButton(item, 0.5f);
        }
        return;
    }
    isOpen = false;
    QB::Log("DIM", "4");
    if (MainDimmerComponent::instance) MainDimmerComponent::instance->ActivateMainDimmer(false);
    if (mainButton) {
        ui::Tween::RotateBy(mainButton, -45, 0.5f);
        SetTaps(mainButton, false);
        ActivateButton(mainButton, 0.5f);
    }
    for (ui::UIObject* item : menuItems) {
        SetTaps(item, false);
        if (auto* tween = item->GetComponent<Tweens>())
            tween->AnimationStart();
        else
            Utilities::DeactivateObject(item, 0.5f);  // an item without its slide just goes
    }
    Utilities::DeactivateObject(mainButton, 0.6f);
}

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
    if (PopupManager::instance) PopupManager::instance->OpenPop(pop);
    OpenMenu();
}

// The contacts list, the player search and the friends list come with their own views.
void ActionMenuController::OpenContacts() { OpenMenu(); }
void ActionMenuController::SearchOpponent() { OpenMenu(); }
void ActionMenuController::ViewFriends() { OpenMenu(); }
