/*
 * Converts the four tile lists of a GameStatus to and from JSON, with one field list used in both
 * directions.
 */
#include "core/GameStatus.h"

#include "core/RecordFields.h"

namespace core {

namespace {

// The quoted text is the JSON member name and is independent of the C++ name; changing it would
// stop JSON written earlier from filling the field.
template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("bagTiles", record.bagTiles);
    visit("tableTiles", record.tableTiles);
    visit("oldTableTiles", record.oldTableTiles);
    visit("newTiles", record.newTiles);
}

constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
GameStatus ReadText(std::string_view text, GameStatus*) { return ReadRecordText<GameStatus>(text, kFields); }
}  // namespace detail

Json ToJson(const GameStatus& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, GameStatus& record) { detail::ReadRecord(json, record, kFields); }

GameStatus GameStatusFromJson(const Json& json) {
    // The record is local, so if FromJson throws, the caller receives no GameStatus at all.
    GameStatus record;
    FromJson(json, record);
    return record;
}

GameStatus GameStatusFromJsonText(std::string_view text) { return FromJsonText<GameStatus>(text); }

void to_json(Json& json, const GameStatus& record) { json = ToJson(record); }

void from_json(const Json& json, GameStatus& record) { FromJson(json, record); }

}  // namespace core
