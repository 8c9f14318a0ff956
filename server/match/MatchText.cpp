/*
 * Writes a match as its stored text and reads it back, going straight between the typed fields and
 * the bytes. Writing emits the members in a fixed order through one JsonWriter. Reading walks
 * whatever members the text has, in any order: IndexOf turns a name into its position in a name
 * table, a switch on that position fills the field, and a bit in `seen` records it. RequireAll
 * then checks the bits, so a missing member is noticed only after the walk. Values of the wrong
 * type or range end in Damaged, which throws.
 */
#include "server/match/MatchText.h"

#include <simdjson.h>

#include "server/match/JsonWriter.h"

namespace server::match {
namespace {

// The stored form has always been written from nlohmann::json, whose objects keep their members
// sorted by name: the members below are written in that order.
void WritePlaced(JsonWriter& out, std::string_view name, const std::vector<core::PlacedTile>& tiles) {
    // An empty list still writes its key with [], as the reader requires the member to be there.
    out.Key(name);
    out.BeginArray();
    for (const auto& tile : tiles) out.String(core::FormatPlacedTile(tile));
    out.EndArray();
}

// A new member has to go in at its sorted place here and also into PlayerToJson and the reader's
// table, or the two text forms part ways.
void WritePlayer(JsonWriter& out, const MatchPlayer& p) {
    out.BeginObject();
    out.Member("country", p.country);
    out.Member("hidden", p.hidden);
    out.Member("id", p.id);
    out.Member("language", p.language);
    out.Member("name", p.name);
    out.Member("picture", p.picture);
    out.Member("points", p.points);
    out.Member("pushIds", p.pushIds);
    WritePlaced(out, "rack", p.rack);
    out.Member("status", p.status);
    out.Member("swaps", p.swaps);
    out.Member("won", p.won);
    out.EndObject();
}

// Throws a type derived from nlohmann::json::exception, so a caller handles a bad record alike
// whichever reader met it.
[[noreturn]] void Damaged(const std::string& what) {
    throw nlohmann::json::other_error::create(501, "stored match: " + what, nullptr);
}

// The view points into the parser's own storage, not into a new string, so it has to be copied
// before the same parser reads another record. `name` serves only the error message.
std::string_view TextOf(simdjson::dom::element value, std::string_view name) {
    std::string_view text;
    if (value.get_string().get(text)) Damaged("\"" + std::string(name) + "\" is not a string");
    return text;
}

int IntOf(simdjson::dom::element value, std::string_view name) {
    std::int64_t number = 0;
    // simdjson gives an error for a number written with a fraction, so 3.0 is refused like 3.5.
    // The range test comes before the cast to int, which would otherwise change a value such as
    // 3000000000.
    if (value.get_int64().get(number) || number < INT32_MIN || number > INT32_MAX)
        Damaged("\"" + std::string(name) + "\" is not a whole number");
    return static_cast<int>(number);
}

bool BoolOf(simdjson::dom::element value, std::string_view name) {
    bool flag = false;
    if (value.get_bool().get(flag)) Damaged("\"" + std::string(name) + "\" is not true or false");
    return flag;
}

simdjson::dom::array ArrayOf(simdjson::dom::element value, std::string_view name) {
    simdjson::dom::array array;
    if (value.get_array().get(array)) Damaged("\"" + std::string(name) + "\" is not a list");
    return array;
}

std::vector<std::string> StringsOf(simdjson::dom::element value, std::string_view name) {
    std::vector<std::string> texts;
    // emplace_back builds a string of its own from each view, so the list outlives the parsed
    // document.
    for (auto entry : ArrayOf(value, name)) texts.emplace_back(TextOf(entry, name));
    return texts;
}

// `kind` tells the tile parser whether the places are those of a rack or of the board. One bad
// entry refuses the whole record.
std::vector<core::PlacedTile> PlacedOf(simdjson::dom::element value, std::string_view name, core::PlaceKind kind) {
    auto array = ArrayOf(value, name);
    std::vector<core::PlacedTile> tiles;
    tiles.reserve(array.size());
    for (auto entry : array) {
        const std::string_view text = TextOf(entry, name);
        auto tile = core::TryParseNamedPlacedTile(text, kind);
        if (!tile) Damaged("stored tile text \"" + std::string(text) + "\" is malformed");
        // Whatever colour the text gave a joker, the tile in memory carries the one joker colour.
        if (tile->IsJoker()) tile->colour = core::kJokerColour;
        tiles.push_back(*tile);
    }
    return tiles;
}

// The entries stay in stored order, which is the order of the draws.
std::vector<core::Tile> BagOf(simdjson::dom::element value) {
    auto array = ArrayOf(value, "bag");
    std::vector<core::Tile> tiles;
    tiles.reserve(array.size());
    for (auto entry : array) {
        const std::string_view text = TextOf(entry, "bag");
        auto tile = core::TryParseNamedBagTile(text);
        if (!tile) Damaged("stored tile text \"" + std::string(text) + "\" is malformed");
        if (tile->IsJoker()) tile->colour = core::kJokerColour;
        tiles.push_back(*tile);
    }
    return tiles;
}

simdjson::dom::object ObjectOf(simdjson::dom::element value, std::string_view name) {
    simdjson::dom::object object;
    if (value.get_object().get(object)) Damaged(std::string(name) + " is not an object");
    return object;
}

// Every member of `names` must be there (`seen` has bit i for names[i]).
template <std::size_t N>
void RequireAll(unsigned seen, const std::string_view (&names)[N]) {
    // One bit stands for one name, so a table can hold no more names than an unsigned has bits.
    // With bits 0 and 2 set out of three names, names[1] is reported missing.
    for (std::size_t i = 0; i < N; ++i)
        if (!(seen & (1u << i))) Damaged("\"" + std::string(names[i]) + "\" is missing");
}

// Gives the position in the table, or -1 for a name that is not in it.
template <std::size_t N>
int IndexOf(std::string_view key, const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == key) return static_cast<int>(i);
    return -1;
}

// The positions are the case numbers in PlayerOf: "rack" is the seventh name and so case 6. Moving
// a name without its case would fill the wrong field.
constexpr std::string_view kPlayerMembers[] = {"id",      "name",    "country", "language", "picture", "pushIds",
                                               "rack",    "status",  "swaps",   "won",      "points",  "hidden"};

MatchPlayer PlayerOf(simdjson::dom::element value) {
    MatchPlayer p;
    unsigned seen = 0;
    for (auto [key, member] : ObjectOf(value, "a player")) {
        const int index = IndexOf(key, kPlayerMembers);
        // An unknown member is passed over, so a record with additional members still loads.
        if (index < 0) continue;
        // A member that occurs twice sets the same bit again, and its later value replaces the
        // earlier one.
        seen |= 1u << index;
        switch (index) {
        case 0: p.id = TextOf(member, key); break;
        case 1: p.name = TextOf(member, key); break;
        case 2: p.country = TextOf(member, key); break;
        case 3: p.language = TextOf(member, key); break;
        case 4: p.picture = TextOf(member, key); break;
        case 5: p.pushIds = StringsOf(member, key); break;
        case 6: p.rack = PlacedOf(member, key, core::PlaceKind::Rack); break;
        case 7: p.status = TextOf(member, key); break;
        case 8: p.swaps = IntOf(member, key); break;
        case 9: p.won = BoolOf(member, key); break;
        case 10: p.points = IntOf(member, key); break;
        case 11: p.hidden = BoolOf(member, key); break;
        }
    }
    RequireAll(seen, kPlayerMembers);
    return p;
}

// "revealed" last: the only member a stored record may lack.
constexpr std::string_view kMatchMembers[] = {"id",      "owner", "gameState", "nextPlayer", "nextTurn", "lastMove",
                                              "deletedBy", "friendsId", "kind", "league", "version", "saveId",
                                              "bag",     "board", "oldBoard",  "newTiles",   "players",  "revealed"};

}  // namespace

// Has to agree with MatchToJson on the names and values. A text that is not valid UTF-8 throws
// from the writer, and as the writer is local, nothing half written is left behind.
std::string MatchToText(const Match& m) {
    JsonWriter out;
    out.BeginObject();
    out.Key("bag");
    out.BeginArray();
    for (const auto& tile : m.bag) out.String(core::FormatBagTile(tile));
    out.EndArray();
    WritePlaced(out, "board", m.board);
    out.Member("deletedBy", m.deletedBy);
    out.Member("friendsId", m.friendsId);
    out.Member("gameState", m.gameState);
    out.Member("id", m.id);
    out.Member("kind", m.kind);
    out.Member("lastMove", m.lastMove);
    out.Member("league", m.league);
    WritePlaced(out, "newTiles", m.newTiles);
    out.Member("nextPlayer", m.nextPlayer);
    out.Member("nextTurn", m.nextTurn);
    WritePlaced(out, "oldBoard", m.oldBoard);
    out.Member("owner", m.owner);
    out.Key("players");
    out.BeginArray();
    WritePlayer(out, m.players[0]);
    WritePlayer(out, m.players[1]);
    out.EndArray();
    out.Member("revealed", m.revealed);
    out.Member("saveId", m.saveId);
    out.Member("version", m.version);
    out.EndObject();
    return out.Take();
}

Match MatchFromText(std::string_view text) {
    // One parser per thread: it keeps its buffers from one record to the next.
    thread_local simdjson::dom::parser parser;
    // `root` and the keys and views taken from it belong to the parser and last until its next
    // parse on this thread, so each value is copied into the match.
    simdjson::dom::element root;
    // This overload copies the text into a padded buffer when needed, so the caller need not
    // provide the padding simdjson reads into.
    if (auto error = parser.parse(text.data(), text.size()).get(root))
        Damaged(std::string("not JSON: ") + simdjson::error_message(error));
    Match m;
    unsigned seen = 0;
    for (auto [key, member] : ObjectOf(root, "the record")) {
        const int index = IndexOf(key, kMatchMembers);
        if (index < 0) continue;
        seen |= 1u << index;
        switch (index) {
        case 0: m.id = TextOf(member, key); break;
        case 1: m.owner = TextOf(member, key); break;
        case 2: m.gameState = TextOf(member, key); break;
        case 3: m.nextPlayer = TextOf(member, key); break;
        case 4: m.nextTurn = TextOf(member, key); break;
        case 5: m.lastMove = TextOf(member, key); break;
        case 6: m.deletedBy = TextOf(member, key); break;
        case 7: m.friendsId = TextOf(member, key); break;
        case 8: m.kind = TextOf(member, key); break;
        case 9: m.league = IntOf(member, key); break;
        case 10: m.version = IntOf(member, key); break;
        case 11: m.saveId = IntOf(member, key); break;
        case 12: m.bag = BagOf(member); break;
        case 13: m.board = PlacedOf(member, key, core::PlaceKind::Board); break;
        case 14: m.oldBoard = PlacedOf(member, key, core::PlaceKind::Board); break;
        case 15: m.newTiles = PlacedOf(member, key, core::PlaceKind::Board); break;
        case 16: {
            auto players = ArrayOf(member, key);
            // The count is checked before the loop because `m.players` has exactly two seats and
            // `i` would run past them.
            if (players.size() != 2) Damaged("\"players\" does not hold two players");
            std::size_t i = 0;
            for (auto player : players) m.players[i++] = PlayerOf(player);
            break;
        }
        case 17: m.revealed = IntOf(member, key); break;
        }
    }
    // Bit 17 is "revealed", set here as if it had been read. When it was absent, the field keeps
    // its initial 0, which means nothing is revealed.
    RequireAll(seen | (1u << 17), kMatchMembers);
    return m;
}

}  // namespace server::match
