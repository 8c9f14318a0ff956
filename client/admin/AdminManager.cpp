#include "client/admin/AdminManager.h"

#include "client/shell/BasicPopComponent.h"

AdminManager::AdminManager() : SingleInstance(this) {
    // Without an administration the admin's player is nobody's to keep.
    BasicPopComponent::adminPlayer = [](const std::string& userId) {
        if (AdminManager::instance) AdminManager::instance->userId = userId;
    };
}

AdminManager::~AdminManager() = default;
