#pragma once
// The in-memory store of the signed-in player's data for the whole run of the app: the
// profile, the identities of the account, the games and invitations lists, rank points,
// achievements, the last leaderboard placings, the chat of the open game and the flag pictures.
// Filled by the handlers; main thread only.

#include "client/time/SingleInstance.h"
#include "client/backend/AchivementData.h"
#include "client/backend/ChatMessage.h"
#include "client/backend/FlagPicture.h"
#include "client/backend/InvitesData.h"
#include "client/backend/LastRank.h"
#include "client/backend/LeaderboardData.h"
#include "client/backend/PlayerData.h"
#include "core/GameSmall.h"

#include <nlohmann/ordered_map.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DataManager : public SingleInstance<DataManager> {
public:
    // Sets `instance` and starts the store: loads the flag pictures of the resource folder
    // "Flags" and marks every achievement "NOT_AWARDED". The destructor clears `instance`.
    DataManager();
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    FlagPicture emptyTexture;  // the blank flag, named "EMPTY"
    bool isAnonymous = true;   // no identity besides the anonymous one
    static const std::string GET_PLAYER_GAMES;  // the games-list script
    std::optional<PlayerData> thisUser;         // absent until sign-up or the initial data
    std::vector<std::string> identitieIds;      // external ids, index for index with `identities`
    std::vector<std::string> identities;        // identity types ("Apple", "Email", ...)
    std::vector<GameSmall> gamesList;
    std::vector<InvitesData> invitesList;
    std::map<std::string, LeaderboardData> leads;  // the newest top-100 row seen of each player, by id
    std::vector<std::string> rankPoints;  // one text per leaderboard period, as shown
    std::vector<AchivementData> recievedAchievements;
    nlohmann::ordered_map<std::string, std::string> achievements;  // award state by key, in order
    std::vector<ChatMessage> allMessages;  // chat of the open game
    std::vector<LastRank> allLastBoards;   // last placings per leaderboard period
    std::optional<InvitesData> currInvite;  // the invitation being answered
    // The flags with two empty rows at each end for the country picker. An entry without a
    // value is an empty entry (a file in "Flags" that is not a picture).
    std::vector<std::optional<FlagPicture>> allFlags;
    std::int32_t won = 0, winner = 0, top = 0, row = 0;

    // Requests the games list; `from` names the caller for the log. Sends nothing without a
    // profile id.
    void GetPlayerGames(const std::string& from);

    // Whether the games list holds a game with this challengeId (exact match; a null id matches
    // an entry whose id is null). False without a store: before sign-in there is no list.
    static bool gameExist(const core::OptString& challengeId);

private:
    void Start();

    std::vector<std::optional<FlagPicture>> allFlagObjects;  // as loaded, in load order
};
