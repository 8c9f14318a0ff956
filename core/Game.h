#pragma once
// One match as the signed-in player sees it.

#include "core/MatchCodes.h"
#include "core/RecordJson.h"

namespace core {

struct Game {
    OptString challengeId;
    OptString status;
    OptString whosTurn;
    OptString nextTurn;  // move stamp "yyyyMMddHHmmss" (UTC) of the last move
    OptString oppId;
    OptString oppName;
    OptStringList oppToken;
    OptString oppCountry;
    OptString oppLanguage;
    OptString lastMove;  // core::LastMove codes
    OptString deletedBy;
    bool deleted = false;
    OptString swaps;
    OptString playerTileSum;
    OptString oppTileSum;
    OptString friendsId;
    int saveId = 0;  // next tile id to hand out
    OptString gameState;
    int oppWarning = 0;
    OptStringList bagTiles;     // bag strings: only the tiles revealed for the draw in progress
    int bagCount = 0;           // how many tiles the bag holds
    OptStringList playerTiles;  // placed-tile strings, rack places
    OptStringList oppTiles;     // placed-tile strings, rack places
    OptStringList boardTiles;   // placed-tile strings, board places
    OptStringList oldBoardTiles;
    OptStringList newTiles;
    bool message = false;
    OptString owner;
    OptStringList scheduledScripts;

    bool operator==(const Game&) const = default;
};

Json ToJson(const Game& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, Game& record);
Game GameFromJson(const Json& json);
Game GameFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<Game>()`).
void to_json(Json& json, const Game& record);
void from_json(const Json& json, Game& record);

}  // namespace core

using core::Game;
