/*
 * Sets the delete button from the current game's status when enabled; a null button or GameManager
 * skips it.
 */
#include "client/game/GameRunningMenuComponent.h"

#include "client/game/GameManager.h"
#include "core/MatchCodes.h"
#include "platform/ui/UIObject.h"

void GameRunningMenuComponent::OnEnable() {
    if (deletButton && GameManager::instance)
        deletButton->SetActive(GameManager::instance->thisGameSmall.status.value_or("") == core::Status::Open);
}
