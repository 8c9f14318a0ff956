/*
 * Finds the seats of a match and turns the whole record into a JSON tree and back. The seat
 * lookups rest on Player, which yields null for an id that is not in the match. MatchToJson and
 * MatchFromJson are a pair: tiles leave as text through PlacedTexts and BagTexts and come back
 * through PlacedFrom and BagFrom, which throw on a text they cannot parse. A member added to one
 * direction has to be added to the other, or it is lost between a save and the next load.
 */
#include "server/match/Match.h"

#include <algorithm>

namespace server::match {

bool Match::HasPlayer(const std::string& playerId) const { return Player(playerId) != nullptr; }

// An empty id finds nobody, even while a seat's own id is still empty as in a fresh MatchPlayer.
// The pointer leads into `players`, so it is good only as long as the match is.
MatchPlayer* Match::Player(const std::string& playerId) {
    for (auto& player : players)
        if (!playerId.empty() && player.id == playerId) return &player;
    return nullptr;
}

const MatchPlayer* Match::Player(const std::string& playerId) const {
    // The non-const search writes nothing, so casting const away does not change the match, and
    // both overloads keep one rule.
    return const_cast<Match*>(this)->Player(playerId);
}

MatchPlayer* Match::Opponent(const std::string& playerId) {
    // Without this check an id from outside the match would fail the comparison below and be given
    // seat 0 as its opponent.
    if (!HasPlayer(playerId)) return nullptr;
    return players[0].id == playerId ? &players[1] : &players[0];
}

const MatchPlayer* Match::Opponent(const std::string& playerId) const {
    return const_cast<Match*>(this)->Opponent(playerId);
}

bool Match::IsFinished() const { return core::IsFinished(players[0].status) || core::IsFinished(players[1].status); }

std::vector<core::Tile> Match::RevealedTiles() const {
    // The count is held between 0 and the bag's size so that the range stays inside the bag: with
    // 5 tiles left, a `revealed` of 7 gives all 5 and a negative one gives none.
    const auto count = static_cast<std::size_t>(std::clamp(revealed, 0, static_cast<int>(bag.size())));
    return {bag.begin(), bag.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::vector<std::string> PlacedTexts(const std::vector<core::PlacedTile>& tiles) {
    return core::FormatPlacedTiles(tiles);
}

std::vector<std::string> BagTexts(const std::vector<core::Tile>& tiles) { return core::FormatBagTiles(tiles); }

namespace {

[[noreturn]] void Damaged(const std::string& text, const nlohmann::json& j) {
    throw nlohmann::json::other_error::create(502, "stored tile text \"" + text + "\" is malformed", &j);
}

// An entry that is not a string throws from get_ref and one that does not parse throws from
// Damaged, so a list is loaded whole or not at all.
std::vector<core::PlacedTile> PlacedFrom(const nlohmann::json& j, core::PlaceKind kind) {
    std::vector<core::PlacedTile> tiles;
    tiles.reserve(j.size());
    for (const auto& entry : j) {
        const std::string& text = entry.get_ref<const std::string&>();
        auto tile = core::TryParseNamedPlacedTile(text, kind);
        if (!tile) Damaged(text, j);
        if (tile->IsJoker()) tile->colour = core::kJokerColour;
        tiles.push_back(*tile);
    }
    return tiles;
}

// Keeps the order of the entries, since draws are taken from the front of the bag.
std::vector<core::Tile> BagFrom(const nlohmann::json& j) {
    std::vector<core::Tile> tiles;
    tiles.reserve(j.size());
    for (const auto& entry : j) {
        const std::string& text = entry.get_ref<const std::string&>();
        auto tile = core::TryParseNamedBagTile(text);
        if (!tile) Damaged(text, j);
        if (tile->IsJoker()) tile->colour = core::kJokerColour;
        tiles.push_back(*tile);
    }
    return tiles;
}

nlohmann::json PlayerToJson(const MatchPlayer& p) {
    return {{"id", p.id},           {"name", p.name},       {"country", p.country}, {"language", p.language},
            {"picture", p.picture}, {"pushIds", p.pushIds}, {"rack", PlacedTexts(p.rack)}, {"status", p.status},
            {"swaps", p.swaps},     {"won", p.won},         {"points", p.points},   {"hidden", p.hidden}};
}

MatchPlayer PlayerFromJson(const nlohmann::json& j) {
    MatchPlayer p;
    j.at("id").get_to(p.id);
    j.at("name").get_to(p.name);
    j.at("country").get_to(p.country);
    j.at("language").get_to(p.language);
    j.at("picture").get_to(p.picture);
    j.at("pushIds").get_to(p.pushIds);
    p.rack = PlacedFrom(j.at("rack"), core::PlaceKind::Rack);
    j.at("status").get_to(p.status);
    j.at("swaps").get_to(p.swaps);
    j.at("won").get_to(p.won);
    j.at("points").get_to(p.points);
    j.at("hidden").get_to(p.hidden);
    return p;
}

}  // namespace

nlohmann::json MatchToJson(const Match& m) {
    // The inner braces of "players" hold two objects rather than name and value pairs, so nlohmann
    // makes them an array, in seat order.
    return {{"id", m.id},
            {"owner", m.owner},
            {"gameState", m.gameState},
            {"nextPlayer", m.nextPlayer},
            {"nextTurn", m.nextTurn},
            {"lastMove", m.lastMove},
            {"deletedBy", m.deletedBy},
            {"friendsId", m.friendsId},
            {"kind", m.kind},
            {"league", m.league},
            {"version", m.version},
            {"saveId", m.saveId},
            {"bag", BagTexts(m.bag)},
            {"revealed", m.revealed},
            {"board", PlacedTexts(m.board)},
            {"oldBoard", PlacedTexts(m.oldBoard)},
            {"newTiles", PlacedTexts(m.newTiles)},
            {"players", {PlayerToJson(m.players[0]), PlayerToJson(m.players[1])}}};
}

Match MatchFromJson(const nlohmann::json& j) {
    Match m;
    j.at("id").get_to(m.id);
    j.at("owner").get_to(m.owner);
    j.at("gameState").get_to(m.gameState);
    j.at("nextPlayer").get_to(m.nextPlayer);
    j.at("nextTurn").get_to(m.nextTurn);
    j.at("lastMove").get_to(m.lastMove);
    j.at("deletedBy").get_to(m.deletedBy);
    j.at("friendsId").get_to(m.friendsId);
    j.at("kind").get_to(m.kind);
    j.at("league").get_to(m.league);
    j.at("version").get_to(m.version);
    j.at("saveId").get_to(m.saveId);
    m.bag = BagFrom(j.at("bag"));
    // Records stored before draws were revealed by the service have no such member.
    m.revealed = j.value("revealed", 0);
    m.board = PlacedFrom(j.at("board"), core::PlaceKind::Board);
    m.oldBoard = PlacedFrom(j.at("oldBoard"), core::PlaceKind::Board);
    m.newTiles = PlacedFrom(j.at("newTiles"), core::PlaceKind::Board);
    const auto& players = j.at("players");
    // Checked before indexing, because operator[] on a const array does not check its bounds.
    if (!players.is_array() || players.size() != 2) throw nlohmann::json::other_error::create(501, "players", &j);
    m.players[0] = PlayerFromJson(players[0]);
    m.players[1] = PlayerFromJson(players[1]);
    return m;
}

}  // namespace server::match
