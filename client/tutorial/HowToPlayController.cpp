#include "client/tutorial/HowToPlayController.h"

#include "client/backend/CreatePlayerHandler.h"

HowToPlayController::HowToPlayController() : SingleInstance(this) {
    // A new player's data made: the overlay opens as the welcome.
    createdToken_ = CreatePlayerHandler::onCreated.Subscribe([this] { isWelcome = true; });
}

HowToPlayController::~HowToPlayController() {
    CreatePlayerHandler::onCreated.Unsubscribe(createdToken_);
}
