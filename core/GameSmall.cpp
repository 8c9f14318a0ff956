/*
 * Turns a GameSmall into JSON and back, driven by a single field list. GameSmallFromJson starts
 * from a default record, while FromJson and from_json fill the record the caller hands in, so what
 * that record held before matters there.
 */
#include "core/GameSmall.h"

#include "core/RecordFields.h"

namespace core {

namespace {

// The visitor is called with bool, int, OptString and OptStringList fields, so it has to be
// generic or cover each of these types. Note that points is an int while oppPoints is an
// OptString.
template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("challengeId", record.challengeId);
    visit("ownerId", record.ownerId);
    visit("status", record.status);
    visit("oppId", record.oppId);
    visit("oppName", record.oppName);
    visit("oppCountry", record.oppCountry);
    visit("oppLanguage", record.oppLanguage);
    visit("oppImage", record.oppImage);
    visit("oppPush", record.oppPush);
    visit("played", record.played);
    visit("consecutive", record.consecutive);
    visit("t100", record.t100);
    visit("wins", record.wins);
    visit("nextPlayer", record.nextPlayer);
    visit("nextTurn", record.nextTurn);
    visit("lastMove", record.lastMove);
    visit("deletedBy", record.deletedBy);
    visit("deleted", record.deleted);
    visit("isRunning", record.isRunning);
    visit("won", record.won);
    visit("points", record.points);
    visit("oppPoints", record.oppPoints);
    visit("friendsId", record.friendsId);
    visit("message", record.message);
    visit("reminder", record.reminder);
    visit("isleague", record.isleague);
    visit("league", record.league);
    visit("owner", record.owner);
    visit("scheduledScripts", record.scheduledScripts);
}

// The lambda captures nothing, so it can be constexpr and one object serves the text reader, the
// writer and the reader below.
constexpr auto kFields = [](auto& record, auto&& visit) { Fields(record, visit); };

}  // namespace

namespace detail {
GameSmall ReadText(std::string_view text, GameSmall*) { return ReadRecordText<GameSmall>(text, kFields); }
}  // namespace detail

Json ToJson(const GameSmall& record) { return detail::WriteRecord(record, kFields); }

// Reading JSON that holds only wins 3 into a record with played 10 sets wins to 3 and leaves
// played at 10.
void FromJson(const Json& json, GameSmall& record) { detail::ReadRecord(json, record, kFields); }

GameSmall GameSmallFromJson(const Json& json) {
    GameSmall record;
    FromJson(json, record);
    return record;
}

GameSmall GameSmallFromJsonText(std::string_view text) { return FromJsonText<GameSmall>(text); }

void to_json(Json& json, const GameSmall& record) { json = ToJson(record); }

void from_json(const Json& json, GameSmall& record) { FromJson(json, record); }

}  // namespace core
