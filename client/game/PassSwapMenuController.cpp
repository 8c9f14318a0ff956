/*
 * Routes the two turn actions to GameManager and toggles the fan-out menu through the shared
 * fan_menu helpers. OpenMenu weighs the rack size and fromPassSwap, then picks Open, Close or the
 * rack-full popup. OnDisable undoes an open menu directly, without the closing animation.
 */
#include "client/game/PassSwapMenuController.h"

#include "client/shell/FanMenu.h"
#include "client/game/GameManager.h"
#include "client/shell/MainDimmerComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/Tweens.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

PassSwapMenuController::PassSwapMenuController() : SingleInstance(this) {}
PassSwapMenuController::~PassSwapMenuController() = default;

void PassSwapMenuController::ActivateButton(ui::UIObject* button, float delay) {
    fan_menu::ActivateButton(button, delay);
}

void PassSwapMenuController::OpenMenu() {
    const GameManager* games = GameManager::instance;
    // Without a manager or a tile list the rack counts as 0, so the menu still toggles. At 19
    // tiles it toggles too; at 20 the popup comes instead unless fromPassSwap is set.
    const std::size_t rack = games && games->thisGame.playerTiles ? games->thisGame.playerTiles->size() : 0;
    if (rack >= kFullRack && !fromPassSwap) {
        OpenRackFullPopup();
        return;
    }
    // Used up by one call, so the next tap meets the rack limit again.
    fromPassSwap = false;
    if (isOpen) Close();
    else Open();
}

void PassSwapMenuController::Open() {
    isOpen = true;
    fan_menu::Open(mainButton, menuItems, "9");
}

void PassSwapMenuController::Close() {
    isOpen = false;
    fan_menu::Close(mainButton, menuItems, "10", 0.5f);
}

void PassSwapMenuController::OpenRackFullPopup() {
    auto& T = LanguageManager::TEXT;
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.id = "CreateUserError";
    pop.headLine = T["inventory_full"];
    pop.content = T["inventory_limit_reached"];
    pop.buttons = {T["try_again"], T["forfeit"]};
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

void PassSwapMenuController::Pass() {
    if (GameManager::instance) GameManager::instance->MakeAPass(false);
}

void PassSwapMenuController::Swap() {
    if (GameManager::instance) GameManager::instance->LetsSwap();
}

void PassSwapMenuController::OnDisable() {
    if (!isOpen) return;
    isOpen = false;
    fromPassSwap = false;
    for (ui::UIObject* item : menuItems) item->SetActive(false);
    if (mainButton) {
        // Running tweens go first, or they could keep turning the button after its rotation is
        // reset to 0.
        ui::Tween::CancelAll(mainButton);
        mainButton->rect.localRotation = 0;
        mainButton->SetActive(false);
    }
    if (MainDimmerComponent* dim = MainDimmerComponent::instance) {
        if (dim->mainDimmerTween) dim->mainDimmerTween->object()->SetActive(false);
        dim->isDimmed = false;
    }
}
