/*
 * Maps the fields of a match to JSON members and back. Conversions that start or end with a Json
 * object run through ToJson or FromJson, which pass kFields to the record helpers; the visitor
 * that comes back through kFields decides what happens to each field.
 */
#include "core/Game.h"

#include "core/RecordFields.h"

namespace core {

namespace {

// The sibling record files define a template with this same signature, so it has to stay in the
// unnamed namespace; with external linkage the differing definitions would break the
// one-definition rule.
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
    visit("gameState", record.gameState);
    visit("oppWarning", record.oppWarning);
    visit("bagTiles", record.bagTiles);
    visit("bagCount", record.bagCount);
    visit("playerTiles", record.playerTiles);
    visit("oppTiles", record.oppTiles);
    visit("boardTiles", record.boardTiles);
    visit("oldBoardTiles", record.oldBoardTiles);
    visit("newTiles", record.newTiles);
    visit("message", record.message);
    visit("owner", record.owner);
    visit("scheduledScripts", record.scheduledScripts);
}

// A bare function template cannot be passed as a deduced argument, so this object wraps it.
constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
Game ReadText(std::string_view text, Game*) { return ReadRecordText<Game>(text, kFields); }
}  // namespace detail

Json ToJson(const Game& record) { return detail::WriteRecord(record, kFields); }

void FromJson(const Json& json, Game& record) { detail::ReadRecord(json, record, kFields); }

Game GameFromJson(const Json& json) {
    // Members absent from the JSON keep these defaults: with only bagCount 5 present, saveId stays
    // 0 and deleted stays false.
    Game record;
    FromJson(json, record);
    return record;
}

Game GameFromJsonText(std::string_view text) { return FromJsonText<Game>(text); }

void to_json(Json& json, const Game& record) { json = ToJson(record); }

void from_json(const Json& json, Game& record) { FromJson(json, record); }

}  // namespace core
