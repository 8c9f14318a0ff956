#pragma once
// A tile as plain integers, in the shape the backend uses.

#include "core/RecordJson.h"

namespace core {

struct TempTile {
    int type = 0;
    int place = 0;
    int color = 0;
    int number = 0;
    int id = 0;

    bool operator==(const TempTile&) const = default;
};

Json ToJson(const TempTile& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, TempTile& record);
TempTile TempTileFromJson(const Json& json);
TempTile TempTileFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<TempTile>()`).
void to_json(Json& json, const TempTile& record);
void from_json(const Json& json, TempTile& record);

}  // namespace core

using core::TempTile;
