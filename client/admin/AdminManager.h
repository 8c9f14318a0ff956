#pragma once
// The system administrator's tools.

#include "client/time/SingleInstance.h"

#include <string>

class AdminManager : public SingleInstance<AdminManager> {
public:
    AdminManager();
    ~AdminManager();
    AdminManager(const AdminManager&) = delete;
    AdminManager& operator=(const AdminManager&) = delete;

    std::string userId;  // the player the admin view shows
};
