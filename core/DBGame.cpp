/*
 * Converts a DBGame to and from JSON through one list of field names, so that writing and reading
 * cannot drift apart. ToJson and FromJson hand that list to the shared record helpers, and
 * DBGameFromJson and the two nlohmann hooks go through them.
 */
#include "core/DBGame.h"

#include "core/RecordFields.h"

namespace core {

namespace {

// Record is deduced as const DBGame for writing and as DBGame for reading, so one template covers
// both. A field missing from this list would still count in operator== but be lost in JSON.
template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("challengeId", record.challengeId);
    visit("status", record.status);
    visit("whosTurn", record.whosTurn);
    visit("nextTurn", record.nextTurn);
    visit("oppId", record.oppId);
    visit("oppName", record.oppName);
    visit("oppToken", record.oppToken);
    visit("oppCountry", record.oppCountry);
    visit("oppLanguage", record.oppLanguage);
    visit("lastMove", record.lastMove);
    visit("deletedBy", record.deletedBy);
    visit("deleted", record.deleted);
    visit("swaps", record.swaps);
    visit("playerTileSum", record.playerTileSum);
    visit("oppTileSum", record.oppTileSum);
    visit("friendsId", record.friendsId);
    visit("saveId", record.saveId);
    visit("oppWarning", record.oppWarning);
    visit("bagTiles", record.bagTiles);
    visit("bagCount", record.bagCount);
    visit("playerTiles", record.playerTiles);
    visit("oppTiles", record.oppTiles);
    visit("boardTiles", record.boardTiles);
    visit("oldBoardTiles", record.oldBoardTiles);
    visit("newTiles", record.newTiles);
    visit("message", record.message);
}

constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
// The unnamed pointer only picks the overload by its type, since functions cannot differ in return
// type alone.
DBGame ReadText(std::string_view text, DBGame*) { return ReadRecordText<DBGame>(text, kFields); }
}  // namespace detail

Json ToJson(const DBGame& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, DBGame& record) { detail::ReadRecord(json, record, kFields); }

DBGame DBGameFromJson(const Json& json) {
    DBGame record;
    FromJson(json, record);
    return record;
}

DBGame DBGameFromJsonText(std::string_view text) { return FromJsonText<DBGame>(text); }

void to_json(Json& json, const DBGame& record) { json = ToJson(record); }

void from_json(const Json& json, DBGame& record) { FromJson(json, record); }

}  // namespace core
