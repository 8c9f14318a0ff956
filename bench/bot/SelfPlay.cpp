#include "SelfPlay.h"

#include <algorithm>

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
    std::mt19937_64 chance(seed);
    server::match::Match m;
    m.id = "self-play";
    m.players[0].id = "a";
    m.players[1].id = "b";
    server::match::Deal(m, chance, stamp);
    MoveFinder finderA(a, seed * 2 + 1), finderB(b, seed * 2 + 2);
    const server::match::TurnVerifier verifier(server::match::RulesBoardJudge());

    SelfPlayResult result;
    constexpr int kTurnLimit = 1000;
    while (result.turns < kTurnLimit) {
        const std::string who = m.nextPlayer;
        const core::Game view = server::match::GameFor(m, who);
        const auto position = server::bot::PositionFromGame(view);
        if (onPosition) onPosition(position, result.turns);
        auto turn = (who == "a" ? finderA : finderB).FindTurn(position);
        core::Game submitted;
        if (turn.kind == TurnKind::None) {
            // No lay and no draw left: the player gives up rather than hold the match.
            submitted = view;
            submitted.lastMove = "4";
        } else {
            std::vector<core::Tile> drawn;
            if (turn.kind != TurnKind::Lay) {
                auto bag = core::ParseBagTiles(*view.bagTiles);
                std::shuffle(bag.begin(), bag.end(), chance);
                drawn.assign(bag.begin(), bag.begin() + static_cast<long>(turn.given.size() + 1));
            }
            submitted = server::bot::SubmissionFor(view, turn, drawn);
        }
        auto verdict = verifier.Verify(m, who, core::ToJson(submitted), stamp);
        ++result.turns;
        if (verdict.error) {
            result.error = verdict.error->code + ": " + verdict.error->message;
            return result;
        }
        m = verdict.match;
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
