#include "server/match/Match.h"

#include <algorithm>

namespace server::match {

bool Match::HasPlayer(const std::string& playerId) const { return Player(playerId) != nullptr; }

MatchPlayer* Match::Player(const std::string& playerId) {
    for (auto& player : players)
        if (!playerId.empty() && player.id == playerId) return &player;
    return nullptr;
}

const MatchPlayer* Match::Player(const std::string& playerId) const {
    return const_cast<Match*>(this)->Player(playerId);
}

MatchPlayer* Match::Opponent(const std::string& playerId) {
    if (!HasPlayer(playerId)) return nullptr;
    return players[0].id == playerId ? &players[1] : &players[0];
}

const MatchPlayer* Match::Opponent(const std::string& playerId) const {
    return const_cast<Match*>(this)->Opponent(playerId);
}

bool Match::IsFinished() const { return core::IsFinished(players[0].status) || core::IsFinished(players[1].status); }

std::vector<std::string> Match::RevealedTiles() const {
    const auto count = static_cast<std::size_t>(std::clamp(revealed, 0, static_cast<int>(bag.size())));
    return {bag.begin(), bag.begin() + static_cast<std::ptrdiff_t>(count)};
}

namespace {

nlohmann::json PlayerToJson(const MatchPlayer& p) {
    return {{"id", p.id},           {"name", p.name},       {"country", p.country}, {"language", p.language},
            {"picture", p.picture}, {"pushIds", p.pushIds}, {"rack", p.rack},       {"status", p.status},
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
    j.at("rack").get_to(p.rack);
    j.at("status").get_to(p.status);
    j.at("swaps").get_to(p.swaps);
    j.at("won").get_to(p.won);
    j.at("points").get_to(p.points);
    j.at("hidden").get_to(p.hidden);
    return p;
}

}  // namespace

nlohmann::json MatchToJson(const Match& m) {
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
            {"bag", m.bag},
            {"revealed", m.revealed},
            {"board", m.board},
            {"oldBoard", m.oldBoard},
            {"newTiles", m.newTiles},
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
    j.at("bag").get_to(m.bag);
    // Records stored before draws were revealed by the service have no such member.
    m.revealed = j.value("revealed", 0);
    j.at("board").get_to(m.board);
    j.at("oldBoard").get_to(m.oldBoard);
    j.at("newTiles").get_to(m.newTiles);
    const auto& players = j.at("players");
    if (!players.is_array() || players.size() != 2) throw nlohmann::json::other_error::create(501, "players", &j);
    m.players[0] = PlayerFromJson(players[0]);
    m.players[1] = PlayerFromJson(players[1]);
    return m;
}

}  // namespace server::match
