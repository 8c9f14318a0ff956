/*
 * Publishes the latest constructed manager, and withdraws it when that object is destroyed.
 */
#include "client/admin/AdminManager.h"

AdminManager* AdminManager::instance = nullptr;

AdminManager::AdminManager() { instance = this; }

AdminManager::~AdminManager() {
    if (instance == this) instance = nullptr;
}
