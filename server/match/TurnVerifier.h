#pragma once
// Checks one submitted turn against the stored match and, when it holds, gives the match as it
// is after the turn. Nothing here touches storage: the caller stores the result (with its own
// version check) or answers the error.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/match/Match.h"
#include "server/match/MatchEnding.h"
#include "server/match/MatchTile.h"

namespace server::match {

// Judges a whole board (every row and column a run or a set of three or more).
using BoardJudge = std::function<bool(const std::vector<MatchTile>& board)>;

constexpr int kMaxSwaps = 13;

struct TurnError {
    std::string code;  // "malformed", "not_a_player", "not_started", "finished", "not_your_turn",
                       // "out_of_date", "tile_conjured", "tile_lost", "illegal_board", "illegal_move"
    std::string message;
};

struct TurnResult {
    std::optional<TurnError> error;
    Match match;                     // the match after the turn (when no error)
    std::optional<Outcome> outcome;  // set when the turn ended the match
};

class TurnVerifier {
public:
    explicit TurnVerifier(BoardJudge judge) : judge_(std::move(judge)) {}

    // `submitted` is the caller's Game record; its oppTiles are never read.
    TurnResult Verify(const Match& stored, const std::string& callerId, const nlohmann::ordered_json& submitted,
                      const std::string& nowStamp) const;

private:
    BoardJudge judge_;
};

}  // namespace server::match
