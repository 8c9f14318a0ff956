/*
 * Makes the latest StyleManager built reachable through the shared instance.
 */
#include "client/shell/StyleManager.h"

StyleManager* StyleManager::instance = nullptr;

StyleManager::StyleManager() { instance = this; }

StyleManager::~StyleManager() {
    if (instance == this) instance = nullptr;
}
