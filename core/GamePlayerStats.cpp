/*
 * Reads and writes a one-field record in JSON by the same visitor scheme as the larger records, so
 * a further field needs only its member in the struct and one visit line here.
 */
#include "core/GamePlayerStats.h"

#include "core/RecordFields.h"

namespace core {

namespace {

template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("status", record.status);
}

constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
GamePlayerStats ReadText(std::string_view text, GamePlayerStats*) { return ReadRecordText<GamePlayerStats>(text, kFields); }
}  // namespace detail

Json ToJson(const GamePlayerStats& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, GamePlayerStats& record) { detail::ReadRecord(json, record, kFields); }

GamePlayerStats GamePlayerStatsFromJson(const Json& json) {
    GamePlayerStats record;
    FromJson(json, record);
    return record;
}

GamePlayerStats GamePlayerStatsFromJsonText(std::string_view text) { return FromJsonText<GamePlayerStats>(text); }

void to_json(Json& json, const GamePlayerStats& record) { json = ToJson(record); }

// nlohmann finds this hook by argument-dependent lookup, so it has to stay in the namespace of
// GamePlayerStats.
void from_json(const Json& json, GamePlayerStats& record) { FromJson(json, record); }

}  // namespace core
