#pragma once
// The in-memory store of the signed-in player's data for the whole run of the app.

#include "client/backend/PlayerData.h"
#include "core/GameSmall.h"

#include <optional>
#include <string>

#include <vector>

class DataManager {
public:
    static DataManager* instance;

    // Sets `instance`; the destructor clears it again.
    DataManager();
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    bool isAnonymous = true;
    std::optional<PlayerData> thisUser;  // absent until sign-up or the initial data
    std::vector<std::string> identitieIds;
    std::vector<std::string> identities;
    std::vector<GameSmall> gamesList;  // the player's games

    // Requests the games list; `from` names the caller in the log.
    void GetPlayerGames(const std::string& from);
};
