/*
 * Closes a match in one of three ways and records the result in it. Each ending looks up both
 * seats, sets their statuses, has Settle book the points and names the `nextPlayer` the finished
 * match keeps. The seats are dereferenced directly, so the id that picks them must belong to a
 * player of this match.
 */
#include "server/match/MatchEnding.h"

#include "core/MatchCodes.h"
#include "core/Tiles.h"

namespace server::match {
namespace {

// Both seats get the same number without a sign; `won` tells whether it was gained or lost.
Outcome Settle(MatchPlayer& winner, MatchPlayer& loser, int points, const std::string& reason) {
    winner.won = true;
    winner.points = points;
    loser.won = false;
    loser.points = points;
    return {winner.id, loser.id, points, reason};
}

}  // namespace

Outcome EndByEmptyRack(Match& match, const std::string& winnerId) {
    match.revealed = 0;
    MatchPlayer& winner = *match.Player(winnerId);
    MatchPlayer& loser = *match.Opponent(winnerId);
    winner.status = core::Status::Closed;
    loser.status = core::Status::Closed;
    Outcome outcome = Settle(winner, loser, core::RackSum(loser.rack), "emptied");
    match.nextPlayer = loser.id;
    return outcome;
}

Outcome EndByForfeit(Match& match, const std::string& forfeiterId) {
    match.revealed = 0;
    MatchPlayer& loser = *match.Player(forfeiterId);
    MatchPlayer& winner = *match.Opponent(forfeiterId);
    loser.status = core::Status::RetiredLost;
    winner.status = core::Status::RetiredWon;
    match.deletedBy = forfeiterId;
    match.lastMove = core::LastMove::Forfeit;
    Outcome outcome = Settle(winner, loser, kForfeitPoints, "forfeit");
    match.nextPlayer = winner.id;
    return outcome;
}

Outcome EndByTimeout(Match& match) {
    match.revealed = 0;
    // The loser is whoever `nextPlayer` names, so it must still hold the player who ran out of
    // time.
    MatchPlayer& loser = *match.Player(match.nextPlayer);
    MatchPlayer& winner = *match.Opponent(match.nextPlayer);
    loser.status = core::Status::RanOut;
    winner.status = core::Status::RanOut;
    std::string stillToMove = loser.id;
    Outcome outcome = Settle(winner, loser, core::RackSum(loser.rack), "timeout");
    match.nextPlayer = stillToMove;
    return outcome;
}

}  // namespace server::match
