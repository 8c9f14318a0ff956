/*
 * Carries a GameFrom to and from JSON, with its four OptString fields listed once for both
 * directions.
 */
#include "core/GameFrom.h"

#include "core/RecordFields.h"

namespace core {

namespace {

template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("id", record.id);
    visit("name", record.name);
    visit("pic", record.pic);
    visit("cxId", record.cxId);
}

// The auto& keeps the constness of the record, so a const one passed on from ToJson reaches Fields
// as const and its fields can be read but not set.
constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
GameFrom ReadText(std::string_view text, GameFrom*) { return ReadRecordText<GameFrom>(text, kFields); }
}  // namespace detail

Json ToJson(const GameFrom& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, GameFrom& record) { detail::ReadRecord(json, record, kFields); }

GameFrom GameFromFromJson(const Json& json) {
    GameFrom record;
    FromJson(json, record);
    return record;
}

GameFrom GameFromFromJsonText(std::string_view text) { return FromJsonText<GameFrom>(text); }

// The assignment replaces whatever json held before.
void to_json(Json& json, const GameFrom& record) { json = ToJson(record); }

void from_json(const Json& json, GameFrom& record) { FromJson(json, record); }

}  // namespace core
