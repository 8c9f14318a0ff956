/*
 * Reads and writes the rows of qb_players, each call inside the transaction it is handed. The JSON
 * text in the data column is the record itself; Put writes the name, picture, country, language
 * and division columns beside it as copies, so searches and listings need not parse it. A player's
 * own changes go through PutOwn, which normalises, checks and then calls Put, while FindOrCreate
 * builds a missing record from the account. Seats are parsed through one cache shared by the whole
 * process. The played, wins and streak columns live outside the record and change only through
 * SetTally.
 */
#include "server/scripts/PlayerDirectory.h"

#include <unicode/unistr.h>

#include "server/scripts/ParsedCache.h"
#include "server/scripts/ScriptEnv.h"
#include "server/store/AccountStore.h"
#include "server/store/Tx.h"

namespace server::scripts {
namespace {

using OJson = nlohmann::ordered_json;

// A member that is missing, null or not a string reads as "", so a null userPicture and an absent
// one look the same to callers.
std::string TextOf(const OJson& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The row must come from a select of kColumns, since all four columns are read here. Text that is
// not valid JSON makes OJson::parse throw.
PlayerRecord FromRow(const store::Row& row) {
    PlayerRecord record;
    record.playerId = row["player_id"].AsText();
    record.entityId = row["entity_id"].AsText();
    record.version = row["version"].AsInt();
    record.data = OJson::parse(row["data"].AsText());
    return record;
}

constexpr const char* kColumns = "player_id, entity_id, version, data";

}  // namespace

// Works on whole Unicode characters, so "ÉVA" becomes "éva". The stored name_lower and the text
// searched for both pass through here; a change to the mapping leaves the stored names out of step
// until they are written again.
std::string LowerCase(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(out);
    return out;
}

std::string PlayerRecord::Name() const { return TextOf(data, "userName"); }
std::string PlayerRecord::Picture() const { return TextOf(data, "userPicture"); }
std::string PlayerRecord::Country() const { return TextOf(data, "country"); }
std::string PlayerRecord::Language() const { return TextOf(data, "language"); }
// Entries that are not strings are skipped, and a member that is not an array gives an empty list.
std::vector<std::string> PlayerRecord::PushTokens() const {
    std::vector<std::string> tokens;
    auto it = data.find("pushTokens");
    if (it != data.end() && it->is_array())
        for (const auto& token : *it)
            if (token.is_string()) tokens.push_back(token.get<std::string>());
    return tokens;
}
// Only a JSON true counts; 1 or "true" reads as false.
bool PlayerRecord::SysAdmin() const {
    auto it = data.find("sysAdmin");
    return it != data.end() && it->is_boolean() && it->get<bool>();
}
// Gives 0 for a missing member and also for a number stored with a fraction part, such as 2.0.
int PlayerRecord::Division() const {
    auto it = data.find("division");
    return it != data.end() && it->is_number_integer() ? it->get<int>() : 0;
}

bool PlayerRecord::ComputerPlayer() const {
    auto it = data.find("computerPlayer");
    return it != data.end() && it->is_boolean() && it->get<bool>();
}

// The starting object fixes three things at once: which members a record has, their order in the
// stored text, and the kind each must have. A new member has to be added here or it is dropped on
// the way in.
OJson PlayerDirectory::NormalisedPlayerData(const OJson& given) {
    OJson data = {{"fullProfile", false},
                  {"userId", ""},
                  {"userName", ""},
                  {"email", ""},
                  {"userNameLower", ""},
                  {"userPicture", nullptr},
                  {"country", ""},
                  {"language", ""},
                  {"appVersion", 0},
                  {"pushTokens", OJson::array()},
                  {"newsId", 0},
                  {"sysAdmin", false},
                  {"division", 0},
                  {"computerPlayer", false}};
    // The loop runs over the record's members, not the given ones, so unknown members of the input
    // are silently left out.
    for (auto& [key, value] : data.items()) {
        auto it = given.find(key);
        if (it == given.end()) continue;
        // The starting value stands for the wanted kind. Text and null count as one kind because
        // userPicture starts as null but takes a text.
        bool sameKind = (value.is_boolean() && it->is_boolean()) ||
                        (value.is_number_integer() && it->is_number_integer()) ||
                        ((value.is_string() || value.is_null()) && (it->is_string() || it->is_null())) ||
                        (value.is_array() && it->is_array());
        // One token that is not a string refuses the whole list; ProblemWith later reads each
        // token as a string without asking.
        if (key == std::string("pushTokens") && it->is_array()) {
            for (const auto& token : *it)
                if (!token.is_string()) sameKind = false;
        }
        // A null leaves the member as it starts; any other kind than the member's is refused.
        if (it->is_null() && !value.is_null() && !value.is_string()) continue;
        // For example {"newsId": "5"} is refused with "newsId" must be a whole number, and so is
        // 3.5.
        if (!sameKind)
            throw ScriptFailure(400, Reason::BadArgument,
                                "\"" + key + "\" must be " + (value.is_boolean()          ? "true or false"
                                                               : value.is_number_integer() ? "a whole number"
                                                               : value.is_array()          ? "a list of texts"
                                                                                           : "a text or null"));
        // The reference points into data, so this writes the member in place. A null given for a
        // text member such as country is stored as null and reads back as "" through the
        // accessors.
        value = *it;
    }
    // The name always ends up a text, and the lower-case form is worked out from it last, so a
    // userNameLower sent by the caller has no effect.
    if (data["userName"].is_null()) data["userName"] = "";
    data["userNameLower"] = LowerCase(data["userName"].is_string() ? data["userName"].get<std::string>() : "");
    return data;
}

std::optional<PlayerRecord> PlayerDirectory::Find(store::Tx& tx, const std::string& playerId) {
    auto rows = tx.Exec(std::string("SELECT ") + kColumns + " FROM qb_players WHERE player_id = $1", {playerId});
    if (rows.empty()) return std::nullopt;
    return FromRow(rows.front());
}

std::optional<PlayerListing> PlayerDirectory::FindListing(store::Tx& tx, const std::string& playerId) {
    auto rows = tx.Exec("SELECT name, picture, country FROM qb_players WHERE player_id = $1", {playerId});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows.front();
    return PlayerListing{row["name"].AsText(), row["picture"].AsText(), row["country"].AsText()};
}

// The row is read on every call and only the parsing is saved: the cache answers when the stored
// text is unchanged. The pointer stays valid after its cache entry is dropped, as it shares
// ownership.
std::shared_ptr<const PlayerSeat> PlayerDirectory::PeekSeat(store::Tx& tx, const std::string& playerId) {
    // One cache for the process. With sixteen shards each holds up to 8192 / 16 + 1 = 513 players;
    // a new player arriving at a full shard empties that shard first.
    static ParsedCache<PlayerSeat> seats(8192);
    auto rows = tx.Exec("SELECT data FROM qb_players WHERE player_id = $1", {playerId});
    if (rows.empty()) return nullptr;
    return seats.Get(playerId, rows.front()["data"].AsText(), [](std::string_view text) {
        PlayerRecord record;
        record.data = OJson::parse(text);
        // The members are filled by position, in the order PlayerSeat declares them. Four are
        // strings, so a swapped pair would still compile.
        return PlayerSeat{record.Name(), record.Country(), record.Language(), record.Picture(), record.PushTokens()};
    });
}

// Returns a copy, which the caller may change without touching the cached seat.
std::optional<PlayerSeat> PlayerDirectory::FindSeat(store::Tx& tx, const std::string& playerId) {
    auto seat = PeekSeat(tx, playerId);
    if (!seat) return std::nullopt;
    return *seat;
}

std::optional<PlayerRecord> PlayerDirectory::FindByEntity(store::Tx& tx, const std::string& entityId) {
    auto rows = tx.Exec(std::string("SELECT ") + kColumns + " FROM qb_players WHERE entity_id = $1", {entityId});
    if (rows.empty()) return std::nullopt;
    return FromRow(rows.front());
}

std::optional<PlayerRecord> PlayerDirectory::FindOrCreate(store::Tx& tx, const std::string& playerId) {
    if (auto record = Find(tx, playerId)) return record;
    // The account is looked up in the same transaction, so the record is made from what this
    // transaction sees.
    auto profile = store::AccountStore::FindProfileIn(tx, playerId);
    if (!profile) return std::nullopt;
    OJson data = NormalisedPlayerData(
        {{"userId", profile->id}, {"userName", profile->userName}, {"language", profile->language}});
    return Put(tx, playerId, data, store::AccountStore::NewId());
}

// Stores playerData as it is given, with no check of kinds or lengths; callers normalise it first.
// newEntityId is used only when a row is inserted, as an existing record keeps its entity id.
PlayerRecord PlayerDirectory::Put(store::Tx& tx, const std::string& playerId, const OJson& playerData,
                                  const std::string& newEntityId) {
    PlayerRecord record;
    record.playerId = playerId;
    record.data = playerData;
    // dump throws if a string is not valid UTF-8, which happens here before anything is written.
    const std::string text = playerData.dump();
    const std::string name = record.Name();
    auto existing = Find(tx, playerId);
    if (existing) {
        record.entityId = existing->entityId;
        // The first stored version is 1, and a record at version 4 is written back as 5.
        record.version = existing->version + 1;
        // The played, wins and streak columns are not named, so replacing a profile keeps the
        // player's tally.
        tx.Exec(
            "UPDATE qb_players SET version = $1, data = $2, name = $3, name_lower = $4, picture = $5, country = $6, "
            "language = $7, division = $8 WHERE player_id = $9",
            {record.version, text, name, LowerCase(name), record.Picture(), record.Country(), record.Language(),
             record.Division(), playerId});
    } else {
        record.entityId = newEntityId;
        record.version = 1;
        // With DO NOTHING a row that already exists shows up as zero affected rows instead of an
        // error that could spoil the caller's transaction.
        auto inserted = tx.Exec(
            "INSERT INTO qb_players (player_id, entity_id, version, data, name, name_lower, picture, country, "
            "language, division) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (player_id) DO NOTHING",
            {playerId, record.entityId, record.version, text, name, LowerCase(name), record.Picture(),
             record.Country(), record.Language(), record.Division()});
        // A concurrent request (two first starts of one player) created the row after the read
        // above and has committed: this write replaces it like any later one.
        if (inserted.Affected() == 0 && Find(tx, playerId)) return Put(tx, playerId, playerData, newEntityId);
    }
    return record;
}

// Expects the output of NormalisedPlayerData: the const lookups need both members to be present,
// and the tokens must be strings. Sizes are in bytes, so a name of 33 two-byte letters (66 bytes)
// is refused while one of 32 just fits.
std::string PlayerDirectory::ProblemWith(const OJson& data) {
    if (data["userName"].is_string() && data["userName"].get_ref<const std::string&>().size() > 64)
        return "userName is longer than 64 bytes";
    if (data["pushTokens"].size() > 20) return "more than 20 push ids";
    // Looks at the top-level texts only; the push ids sit inside an array and have their own limit
    // below.
    for (const auto& [key, value] : data.items())
        if (value.is_string() && value.get_ref<const std::string&>().size() > 2048) return key + " is too long";
    for (const auto& token : data["pushTokens"])
        if (token.get_ref<const std::string&>().size() > 256) return "a push id is too long";
    return "";
}

// Kinds are checked before the protected members are overwritten, so a division sent as a text is
// refused even though its value would not have been used.
PlayerRecord PlayerDirectory::PutOwn(store::Tx& tx, const std::string& playerId, const OJson& given,
                                     const std::string& newEntityId) {
    OJson data = NormalisedPlayerData(given);
    data["userId"] = playerId;
    if (std::string problem = ProblemWith(data); !problem.empty())
        throw ScriptFailure(400, Reason::BadArgument, problem);
    // Read before Put so that the stored flags can be copied over whatever was sent: a sysAdmin of
    // true in the input becomes the stored value.
    auto existing = Find(tx, playerId);
    data["sysAdmin"] = existing ? existing->SysAdmin() : false;
    data["division"] = existing ? existing->Division() : 0;
    data["computerPlayer"] = existing ? existing->ComputerPlayer() : false;
    return Put(tx, playerId, data, newEntityId);
}

// lowerText must already have gone through LowerCase, since it is compared with name_lower as it
// stands. An empty text matches every name.
std::vector<PlayerRecord> PlayerDirectory::Search(store::Tx& tx, const std::string& lowerText,
                                                  const std::string& except, int limit) {
    std::vector<PlayerRecord> found;
    auto add = [&](const store::Result& rows) {
        for (const auto& row : rows) found.push_back(FromRow(row));
    };
    if (tx.GetEngine() == store::Engine::Sqlite) {
        // Through the trigram index; in a GLOB pattern "[c]" is the character c itself.
        std::string pattern = "*";
        // "a*b" becomes "*a[*]b*". A "]" needs no brackets, as it has no special meaning outside
        // them.
        for (char c : lowerText) {
            if (c == '*' || c == '?' || c == '[') {
                pattern += '[';
                pattern += c;
                pattern += ']';
            } else {
                pattern += c;
            }
        }
        pattern += "*";
        // Ordering by player_id after the name gives equal names a fixed order, so the limit cuts
        // the list at the same place each time.
        add(tx.Exec(std::string("SELECT ") + kColumns +
                        " FROM qb_players WHERE rowid IN (SELECT rowid FROM qb_players_names WHERE name_lower GLOB $1)"
                        " AND player_id <> $2 ORDER BY name_lower, player_id LIMIT $3",
                    {pattern, except, limit}));
        return found;
    }
    std::string pattern = "%";
    for (char c : lowerText) {
        // The backslash is escaped too because it is the ESCAPE character: "5%_" becomes
        // "%5\%\_%". Going byte by byte is fine, since the bytes of longer UTF-8 characters never
        // equal these three.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += "%";
    add(tx.Exec(std::string("SELECT ") + kColumns +
                    " FROM qb_players WHERE name_lower LIKE $1 ESCAPE '\\' AND player_id <> $2 "
                    "ORDER BY name_lower, player_id LIMIT $3",
                {pattern, except, limit}));
    return found;
}

// A player without a row gets zeros, the same as one who has not played.
PlayerTally PlayerDirectory::Tally(store::Tx& tx, const std::string& playerId) {
    auto rows = tx.Exec("SELECT played, wins, streak FROM qb_players WHERE player_id = $1", {playerId});
    if (rows.empty()) return {};
    return {rows.front()["played"].AsInt(), rows.front()["wins"].AsInt(), rows.front()["streak"].AsInt()};
}

// Writes totals, not increments, so a caller adding a game reads the tally first in the same
// transaction. Without a row nothing is changed.
void PlayerDirectory::SetTally(store::Tx& tx, const std::string& playerId, const PlayerTally& tally) {
    tx.Exec("UPDATE qb_players SET played = $1, wins = $2, streak = $3 WHERE player_id = $4",
            {tally.played, tally.wins, tally.streak, playerId});
}

}  // namespace server::scripts
