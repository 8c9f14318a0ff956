#pragma once
// The shared tile lists of a match as they arrive in real-time match events.

#include "core/RecordJson.h"

namespace core {

struct GameStatus {
    OptStringList bagTiles;
    OptStringList tableTiles;     // the board
    OptStringList oldTableTiles;  // the board before the last turn
    OptStringList newTiles;

    bool operator==(const GameStatus&) const = default;
};

Json ToJson(const GameStatus& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, GameStatus& record);
GameStatus GameStatusFromJson(const Json& json);
GameStatus GameStatusFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<GameStatus>()`).
void to_json(Json& json, const GameStatus& record);
void from_json(const Json& json, GameStatus& record);

}  // namespace core

using core::GameStatus;
