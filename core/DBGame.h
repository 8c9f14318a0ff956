#pragma once
// The stored form of a match: the fields of Game without gameState, owner and scheduledScripts.

#include "core/MatchCodes.h"
#include "core/RecordJson.h"

namespace core {

struct DBGame {
    OptString challengeId;
    OptString status;
    OptString whosTurn;
    OptString nextTurn;
    OptString oppId;
    OptString oppName;
    OptStringList oppToken;
    OptString oppCountry;
    OptString oppLanguage;
    OptString lastMove;
    OptString deletedBy;
    bool deleted = false;
    OptString swaps;
    OptString playerTileSum;
    OptString oppTileSum;
    OptString friendsId;
    int saveId = 0;
    int oppWarning = 0;
    OptStringList bagTiles;
    int bagCount = 0;
    OptStringList playerTiles;
    OptStringList oppTiles;
    OptStringList boardTiles;
    OptStringList oldBoardTiles;
    OptStringList newTiles;
    bool message = false;

    bool operator==(const DBGame&) const = default;
};

Json ToJson(const DBGame& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, DBGame& record);
DBGame DBGameFromJson(const Json& json);
DBGame DBGameFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<DBGame>()`).
void to_json(Json& json, const DBGame& record);
void from_json(const Json& json, DBGame& record);

}  // namespace core

using core::DBGame;
