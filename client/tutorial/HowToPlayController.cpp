/*
 * Keeps instance on the controller constructed last; destroying an older one leaves the pointer to
 * the newer one alone.
 */
#include "client/tutorial/HowToPlayController.h"

HowToPlayController* HowToPlayController::instance = nullptr;

HowToPlayController::HowToPlayController() { instance = this; }

HowToPlayController::~HowToPlayController() {
    if (instance == this) instance = nullptr;
}
