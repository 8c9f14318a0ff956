#pragma once
// One player's entry in the per-player status map of a match event.

#include "core/RecordJson.h"

namespace core {

struct GamePlayerStats {
    OptString status;

    bool operator==(const GamePlayerStats&) const = default;
};

Json ToJson(const GamePlayerStats& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, GamePlayerStats& record);
GamePlayerStats GamePlayerStatsFromJson(const Json& json);
GamePlayerStats GamePlayerStatsFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<GamePlayerStats>()`).
void to_json(Json& json, const GamePlayerStats& record);
void from_json(const Json& json, GamePlayerStats& record);

}  // namespace core

using core::GamePlayerStats;
