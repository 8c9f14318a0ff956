/*
 * Converts a tile of five plain integers to and from JSON. One field list serves both directions:
 * the shared record templates walk it with a visitor that writes or reads each member.
 */
#include "core/TempTile.h"

#include "core/RecordFields.h"

namespace core {

namespace {

// Record is deduced as const for writing and non-const for reading. The visiting order is the
// member order in the written text.
template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("type", record.type);
    visit("place", record.place);
    visit("color", record.color);
    visit("number", record.number);
    visit("id", record.id);
}

// A function template cannot be passed as an argument without fixing its types; this lambda can.
constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
TempTile ReadText(std::string_view text, TempTile*) { return ReadRecordText<TempTile>(text, kFields); }
}  // namespace detail

Json ToJson(const TempTile& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, TempTile& record) { detail::ReadRecord(json, record, kFields); }

TempTile TempTileFromJson(const Json& json) {
    TempTile record;
    FromJson(json, record);
    return record;
}

TempTile TempTileFromJsonText(std::string_view text) { return FromJsonText<TempTile>(text); }

void to_json(Json& json, const TempTile& record) { json = ToJson(record); }

void from_json(const Json& json, TempTile& record) { FromJson(json, record); }

}  // namespace core
