#include "client/backend/DataManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/shell/QB.h"

DataManager* DataManager::instance = nullptr;

DataManager::DataManager() { instance = this; }

DataManager::~DataManager() {
    if (instance == this) instance = nullptr;
}

void DataManager::GetPlayerGames(const std::string& from) {
    QB::Log("GAMES", "GetPlayerGames from " + from);
    const std::string playerId = thisUser ? thisUser->userId : std::string();
    BrainCloudInterface::CallCloudScript("read/getPlayerGames2023", CloudScriptData{{"playerId", playerId}});
}
