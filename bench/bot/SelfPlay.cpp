/*
 * Plays a match as one loop over a single Match value. The side to move gets its view of the
 * match, its finder picks a turn, and that turn goes to the verifier as JSON. An accepted turn
 * replaces the whole Match, so the next view is built from the verifier's result. The deal and the
 * shuffles draw on one seeded bit source in the order they occur, so an added or moved draw
 * changes the rest of the match.
 */
#include "SelfPlay.h"


#include "server/bot/BotTurnRecord.h"
#include "server/match/Dealer.h"
#include "server/match/MatchView.h"
#include "server/match/RulesBoardJudge.h"
#include "server/match/TurnVerifier.h"

namespace bench::bot {

using server::bot::BotLevel;
using server::bot::MoveFinder;
using server::bot::TurnKind;

SelfPlayResult PlayMatch(BotLevel a, BotLevel b, std::uint64_t seed,
                         const std::function<void(const server::bot::BotPosition&, int)>& onPosition) {
    const std::string stamp = "20260101120000";
    server::match::BitSource chance(server::match::SeededRandomBits(seed));
    server::match::Match m;
    m.id = "self-play";
    m.players[0].id = "a";
    m.players[1].id = "b";
    server::match::Deal(m, chance, stamp);
    // Seed 5 gives the finders 11 and 12, seed 6 gives 13 and 14, so neighbouring matches share no
    // finder seed.
    MoveFinder finderA(a, seed * 2 + 1), finderB(b, seed * 2 + 2);
    const server::match::TurnVerifier verifier(server::match::RulesBoardJudge());

    SelfPlayResult result;
    constexpr int kTurnLimit = 1000;
    while (result.turns < kTurnLimit) {
        const std::string who = m.nextPlayer;
        const auto position = server::bot::PositionFromGame(server::match::GameFor(m, who));
        if (onPosition) onPosition(position, result.turns);
        auto turn = (who == "a" ? finderA : finderB).FindTurn(position);
        core::Game submitted;
        if (turn.kind == TurnKind::None) {
            // No lay and no draw left: the player gives up rather than hold the match.
            submitted = server::match::GameFor(m, who);
            submitted.lastMove = "4";
        } else {
            // The service's draw: the bag shuffled, its next tiles revealed to the player.
            if (turn.kind != TurnKind::Lay) {
                server::match::ShuffleBag(m.bag, chance);
                // Two given tiles reveal three. This must be set before GameFor builds the view
                // that SubmissionFor reads.
                m.revealed = static_cast<int>(turn.given.size() + 1);
            }
            const core::Game view = server::match::GameFor(m, who);
            submitted = server::bot::SubmissionFor(view, turn, core::ParseBagTiles(*view.bagTiles));
        }
        auto verdict = verifier.Verify(m, who, core::ToJson(submitted), stamp);
        // Counted before the verdict is read, so a refused turn is included.
        ++result.turns;
        if (verdict.error) {
            result.error = verdict.error->code + ": " + verdict.error->message;
            return result;
        }
        m = verdict.match;
        // Must follow the assignment above, because the refilled bag is in the verifier's match.
        if (verdict.bagRefilled) server::match::ShuffleBag(m.bag, chance);
        if (verdict.outcome) {
            result.winner = verdict.outcome->winnerId;
            result.reason = verdict.outcome->reason;
            result.points = verdict.outcome->points;
            return result;
        }
    }
    result.reason = "cut off";
    return result;
}

}  // namespace bench::bot
