#pragma once
// A match status as read from a real-time frame of the asynchronous-match service, split by
// player. Absent members stay empty and change nothing.

#include "core/RecordJson.h"

#include <optional>
#include <string>

// One player's entry of "playerStats".
struct RTTPlayerStats {
    core::OptString status, tileSum, name, country, lang, picture;
};

// The members of a match status object that the client reads, split by player. Absent members
// stay empty and change nothing.
struct RTTMatchStatus {
    core::OptString gameState, nextPlayer, whosTurn, nextTurn, lastMove, deletedBy, owner, friendsId;
    core::OptStringList bagTiles, tableTiles, oldTableTiles, newTiles;
    std::optional<int> bagCount;
    core::OptStringList playerRack, oppRack;  // from "playerTiles"
    std::string oppId;                        // the last key of "playerTiles" that is not the player's
    RTTPlayerStats playerStats, oppStats;
};
