#pragma once
// The sender of a match event.

#include "core/RecordJson.h"

namespace core {

struct GameFrom {
    OptString id;
    OptString name;
    OptString pic;
    OptString cxId;

    bool operator==(const GameFrom&) const = default;
};

Json ToJson(const GameFrom& record);
// Reads the members present in `json` into `record`; all or nothing (RecordFormatError).
void FromJson(const Json& json, GameFrom& record);
GameFrom GameFromFromJson(const Json& json);
GameFrom GameFromFromJsonText(std::string_view text);

// Hooks for nlohmann's own conversions (`Json j = record;`, `j.get<GameFrom>()`).
void to_json(Json& json, const GameFrom& record);
void from_json(const Json& json, GameFrom& record);

}  // namespace core

using core::GameFrom;
