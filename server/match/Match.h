#pragma once
// The one canonical record of a match, as the service stores it. Every player's view
// (Game, GameSmall, the real-time status object) is derived from it by MatchView. Tiles are
// core's, parsed once when the stored record is read (a joker always with the joker face code)
// and written as tile strings only in the stored form and the views.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MatchCodes.h"
#include "core/Tiles.h"

namespace server::match {

struct MatchPlayer {
    std::string id;
    std::string name;
    std::string country;
    std::string language;
    std::string picture;
    std::vector<std::string> pushIds;
    std::vector<core::PlacedTile> rack;  // rack places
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
    // The bag in its secret order: the next draws are taken from the front. Never sent.
    std::vector<core::Tile> bag;
    // How many tiles from the front of the bag the player to move has been shown this turn (for
    // a pass or an exchange); 0 when nothing is revealed. Reset by every turn.
    int revealed = 0;
    std::vector<core::PlacedTile> board;
    std::vector<core::PlacedTile> oldBoard;
    std::vector<core::PlacedTile> newTiles;
    std::array<MatchPlayer, 2> players;

    bool HasPlayer(const std::string& playerId) const;
    MatchPlayer* Player(const std::string& playerId);
    const MatchPlayer* Player(const std::string& playerId) const;
    MatchPlayer* Opponent(const std::string& playerId);
    const MatchPlayer* Opponent(const std::string& playerId) const;
    bool IsFinished() const;
    // The tiles revealed to the player to move, in draw order.
    std::vector<core::Tile> RevealedTiles() const;
};


nlohmann::json MatchToJson(const Match& match);
// Throws nlohmann::json::exception on a malformed stored record (a tile text among it).
Match MatchFromJson(const nlohmann::json& json);

// The tile lists' text forms, as the records carry them.
std::vector<std::string> PlacedTexts(const std::vector<core::PlacedTile>& tiles);
std::vector<std::string> BagTexts(const std::vector<core::Tile>& tiles);

}  // namespace server::match
