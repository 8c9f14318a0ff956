#pragma once
// The one canonical record of a match, as the service stores it. Every player's view
// (Game, GameSmall, the real-time status object) is derived from it by MatchView.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MatchCodes.h"

namespace server::match {

struct MatchPlayer {
    std::string id;
    std::string name;
    std::string country;
    std::string language;
    std::string picture;
    std::vector<std::string> pushIds;
    std::vector<std::string> rack;  // placed-tile strings, rack places
    std::string status = core::Status::Open;
    int swaps = 0;
    bool won = false;
    int points = 0;       // points won (when won) or lost, once the match has ended
    bool hidden = false;  // removed from this player's list
};

struct Match {
    std::string id;
    std::string owner;
    std::string gameState = "invite";  // "invite" or "accepted"
    std::string nextPlayer;
    std::string nextTurn;
    std::string lastMove = core::LastMove::Start;
    std::string deletedBy;
    std::string friendsId;
    std::string kind = "invite";  // how it was made: "invite", "random", "league"
    int league = 0;
    int version = 1;
    int saveId = 1;
    // Bag strings in the bag's secret order: the next draws are taken from the front. Never sent.
    std::vector<std::string> bag;
    // How many tiles from the front of the bag the player to move has been shown this turn (for
    // a pass or an exchange); 0 when nothing is revealed. Reset by every turn.
    int revealed = 0;
    std::vector<std::string> board;
    std::vector<std::string> oldBoard;
    std::vector<std::string> newTiles;
    std::array<MatchPlayer, 2> players;

    bool HasPlayer(const std::string& playerId) const;
    MatchPlayer* Player(const std::string& playerId);
    const MatchPlayer* Player(const std::string& playerId) const;
    MatchPlayer* Opponent(const std::string& playerId);
    const MatchPlayer* Opponent(const std::string& playerId) const;
    bool IsFinished() const;
    // The tiles revealed to the player to move, in draw order.
    std::vector<std::string> RevealedTiles() const;
};


nlohmann::json MatchToJson(const Match& match);
// Throws nlohmann::json::exception on a malformed stored record.
Match MatchFromJson(const nlohmann::json& json);

}  // namespace server::match
