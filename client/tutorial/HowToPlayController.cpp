#include "client/tutorial/HowToPlayController.h"

#include "client/backend/CreatePlayerHandler.h"

HowToPlayController* HowToPlayController::instance = nullptr;

HowToPlayController::HowToPlayController() {
    instance = this;
    // A new player's data made: the overlay opens as the welcome.
    createdToken_ = CreatePlayerHandler::onCreated.Subscribe([this] { isWelcome = true; });
}

HowToPlayController::~HowToPlayController() {
    CreatePlayerHandler::onCreated.Unsubscribe(createdToken_);
    if (instance == this) instance = nullptr;
}
