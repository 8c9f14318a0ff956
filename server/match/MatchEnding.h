#pragma once
// How a match ends and who gains what. Every ending moves the same number of points from the
// loser to the winner: the loser's remaining rack sum after an emptied rack or a time-out, a
// fixed 50 after a forfeit.
#include <string>

#include "server/match/Match.h"

namespace server::match {

constexpr int kForfeitPoints = 50;

struct Outcome {
    std::string winnerId;
    std::string loserId;
    int points = 0;
    std::string reason;  // "emptied", "forfeit", "timeout"
};

// The winner has laid the last tile of the rack.
Outcome EndByEmptyRack(Match& match, const std::string& winnerId);
// The given player gives the match up.
Outcome EndByForfeit(Match& match, const std::string& forfeiterId);
// The player to move let the turn allowance pass.
Outcome EndByTimeout(Match& match);
// Every ending closes the turn: nothing stays revealed.

}  // namespace server::match
