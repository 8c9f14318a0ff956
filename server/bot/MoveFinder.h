#pragma once
// The computer player's move finder: given what a player may see (the board, the own rack,
// how many tiles the bag still holds and how many exchanges were used), it finds a turn.
//
// Every board it proposes has been judged with core's board judging, the judge the service
// applies to a human's turn; a lay that the judge refuses is never returned.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/Tiles.h"

namespace server::bot {

enum class BotLevel {
    Easy,  // lays the first legal line it finds, often passes instead
    Hard,  // searches for the lay worth the most points, spends a joker only when it pays
};

// "Easy" or "Hard" (any case); false when the text names no level.
bool ParseBotLevel(const std::string& text, BotLevel& level);
const char* BotLevelName(BotLevel level);

// What the finder is given: only what the player to move may see.
struct BotPosition {
    std::vector<core::PlacedTile> board;  // board places 0..224
    std::vector<core::PlacedTile> rack;   // rack places 0..19
    int bagCount = 0;                     // tiles left in the bag
    int swaps = 0;                        // tiles exchanged so far in the match
};

enum class TurnKind {
    Lay,       // tiles laid from the rack (`laid`)
    Pass,      // draw one tile
    Exchange,  // give back `given`, draw one more than given back
    None,      // no turn is possible: nothing to lay, and the bag or the rack leaves no draw
};

struct BotTurn {
    TurnKind kind = TurnKind::None;
    std::vector<core::PlacedTile> laid;  // the rack tiles laid, each at its board place
    std::vector<core::PlacedTile> given; // the rack tiles given back in an exchange
    int points = 0;                      // rack value laid (a joker counts 15)
};

class MoveFinder {
public:
    MoveFinder(BotLevel level, std::uint64_t seed);

    BotTurn FindTurn(const BotPosition& position);

    // How many boards the last FindTurn judged (for the benchmark's counters).
    int JudgedBoards() const { return judged_; }

    static constexpr int kMaxSwaps = 13;

private:
    BotLevel level_;
    std::mt19937_64 random_;
    int judged_ = 0;
};

}  // namespace server::bot
