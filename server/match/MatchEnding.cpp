#include "server/match/MatchEnding.h"

#include "server/match/MatchTile.h"

namespace server::match {
namespace {

Outcome Settle(MatchPlayer& winner, MatchPlayer& loser, int points, const std::string& reason) {
    winner.won = true;
    winner.points = points;
    loser.won = false;
    loser.points = points;
    return {winner.id, loser.id, points, reason};
}

}  // namespace

Outcome EndByEmptyRack(Match& match, const std::string& winnerId) {
    MatchPlayer& winner = *match.Player(winnerId);
    MatchPlayer& loser = *match.Opponent(winnerId);
    winner.status = "closed";
    loser.status = "closed";
    Outcome outcome = Settle(winner, loser, RackSum(loser.rack), "emptied");
    match.nextPlayer = loser.id;
    return outcome;
}

Outcome EndByForfeit(Match& match, const std::string& forfeiterId) {
    MatchPlayer& loser = *match.Player(forfeiterId);
    MatchPlayer& winner = *match.Opponent(forfeiterId);
    loser.status = "retiredLost";
    winner.status = "retiredWon";
    match.deletedBy = forfeiterId;
    match.lastMove = "4";
    Outcome outcome = Settle(winner, loser, kForfeitPoints, "forfeit");
    match.nextPlayer = winner.id;
    return outcome;
}

Outcome EndByTimeout(Match& match) {
    MatchPlayer& loser = *match.Player(match.nextPlayer);
    MatchPlayer& winner = *match.Opponent(match.nextPlayer);
    loser.status = "ranOut";
    winner.status = "ranOut";
    std::string stillToMove = loser.id;
    Outcome outcome = Settle(winner, loser, RackSum(loser.rack), "timeout");
    match.nextPlayer = stillToMove;
    return outcome;
}

}  // namespace server::match
