#pragma once
// Checks one submitted turn against the stored match and gives the match as it is after it, in
// three steps, as a move generator and a move maker are kept apart: reading the submission into
// a typed turn (ReadTurn), a pure check of that turn against the stored match (CheckTurn), and a
// pure apply of a checked turn (ApplyTurn). Nothing here touches storage or chance: the caller
// stores the result (with its own version check) and shuffles the bag when tiles went back
// into it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "core/Tiles.h"
#include "server/match/Match.h"
#include "server/match/MatchEnding.h"

namespace server::match {

// Judges a whole board (every row and column a run or a set of three or more).
using BoardJudge = std::function<bool(const std::vector<core::PlacedTile>& board)>;

constexpr int kMaxSwaps = 13;  // tiles one player may exchange over a whole match
constexpr int kMaxDraw = kMaxSwaps + 1;  // an exchange of 13 draws 14

struct TurnError {
    std::string code;  // "malformed", "not_a_player", "not_started", "finished", "not_your_turn",
                       // "out_of_date", "tile_conjured", "tile_lost", "illegal_board", "illegal_move",
                       // "wrong_draw"
    std::string message;
};

// The caller's Game record as the check reads it: the move code and status, and for a lay,
// pass or exchange the swaps count and the board, rack and old board in their strict tile form.
// Everything else (oppTiles and bagTiles among it) is never read.
struct SubmittedTurn {
    std::string lastMove;
    std::string status;
    std::optional<int> swaps;
    std::vector<core::PlacedTile> board, rack, oldBoard;
};

struct ReadResult {
    std::optional<TurnError> error;
    SubmittedTurn turn;
};

// What a checked turn does to the match.
struct CheckedTurn {
    std::string lastMove;
    std::vector<core::PlacedTile> board;  // the board after the turn
    std::vector<core::PlacedTile> rack;   // the caller's rack after the turn
    std::vector<core::PlacedTile> laid;   // rack tiles laid onto the board this turn
    int drawn = 0;                        // tiles taken from the front of the bag (those revealed)
    std::vector<core::Tile> givenBack;    // rack tiles that go back into the bag
    int swaps = 0;                        // the caller's exchanged tiles after the turn
    bool ends = false;                    // the rack was emptied
};

struct CheckResult {
    std::optional<TurnError> error;
    CheckedTurn turn;
};

struct TurnResult {
    std::optional<TurnError> error;
    Match match;                     // the match after the turn (when no error)
    std::optional<Outcome> outcome;  // set when the turn ended the match
    bool bagRefilled = false;        // tiles went back into the bag: its order must be shuffled
};

ReadResult ReadTurn(const core::Game& submitted);
CheckResult CheckTurn(const Match& stored, const std::string& callerId, const SubmittedTurn& turn,
                      const BoardJudge& judge);
TurnResult ApplyTurn(const Match& stored, const std::string& callerId, const CheckedTurn& turn,
                     const std::string& nowStamp);

class TurnVerifier {
public:
    explicit TurnVerifier(BoardJudge judge) : judge_(std::move(judge)) {}

    // Read, check and apply in one go.
    TurnResult Verify(const Match& stored, const std::string& callerId, const core::Game& submitted,
                      const std::string& nowStamp) const;
    // The same for a record still in its JSON form (read with core's record reader first).
    TurnResult Verify(const Match& stored, const std::string& callerId, const nlohmann::ordered_json& submitted,
                      const std::string& nowStamp) const;

private:
    BoardJudge judge_;
};

}  // namespace server::match
