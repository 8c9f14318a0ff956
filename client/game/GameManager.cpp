#include "client/game/GameManager.h"

GameManager* GameManager::instance = nullptr;

GameManager::GameManager() { instance = this; }

GameManager::~GameManager() {
    if (instance == this) instance = nullptr;
}
