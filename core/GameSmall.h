#pragma once
// The summary of one match in the player's games list.

#include "core/MatchCodes.h"
#include "core/RecordJson.h"

namespace core {

struct GameSmall {
    OptString challengeId;
    OptString ownerId;
    OptString status;
    OptString oppId;
    OptString oppName;
    OptString oppCountry;
    OptString oppLanguage;
    OptString oppImage;
    OptStringList oppPush;
    int played = 0;
    int consecutive = 0;
    int t100 = 0;
    int wins = 0;
    OptString nextPlayer;
    OptString nextTurn;
    OptString lastMove;
    OptString deletedBy;
    bool deleted = false;
    bool isRunning = false;
    bool won = false;
    int points = 0;
    OptString oppPoints;
    OptString friendsId;
    bool message = false;
    int reminder = 0;
    bool isleague = false;
    int league = 0;  // 1-based
    OptString owner;
    OptStringList scheduledScripts;

    bool operator==(const GameSmall&) const = default;
};

Json ToJson(const GameSmall& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, GameSmall& record);
GameSmall GameSmallFromJson(const Json& json);
GameSmall GameSmallFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<GameSmall>()`).
void to_json(Json& json, const GameSmall& record);
void from_json(const Json& json, GameSmall& record);

}  // namespace core

using core::GameSmall;
