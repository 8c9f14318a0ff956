#pragma once
// The system administrator's tools.

#include <string>

class AdminManager {
public:
    static AdminManager* instance;

    AdminManager();
    ~AdminManager();
    AdminManager(const AdminManager&) = delete;
    AdminManager& operator=(const AdminManager&) = delete;

    std::string userId;  // the player the admin view shows
};
