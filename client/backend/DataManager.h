#pragma once
// The in-memory store of the signed-in player's data for the whole run of the app.

#include "client/backend/PlayerData.h"
#include "core/GameSmall.h"

#include <optional>

#include <vector>

class DataManager {
public:
    static DataManager* instance;

    // Sets `instance`; the destructor clears it again.
    DataManager();
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    std::optional<PlayerData> thisUser;  // absent until sign-up or the initial data
    std::vector<GameSmall> gamesList;    // the player's games
};
