#pragma once
// Every change to a match goes through here: invitations, matchmaking, turns, endings,
// deletion and the settling of overdue matches. Each operation is one transaction; the
// real-time frames and achievement awards it causes are queued in the environment's outbox
// inside that transaction, kept only if it commits, and sent by the service after the commit.
// A caller outside a request (the sweeper, the computer players) runs it over a context of its
// own, which the service sends the same way.
#include <cstdint>
#include <map>
#include <optional>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/match/Match.h"
#include "server/match/MatchEnding.h"
#include "server/match/TurnVerifier.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"

namespace server::store {
class Tx;
}

namespace server::scripts {

class MatchService {
public:
    explicit MatchService(ScriptEnv& env) : env_(env) {}

    Json Invite(const std::string& caller, const std::string& oppId);
    Json Accept(const std::string& caller, const std::string& matchId);
    void Reject(const std::string& caller, const std::string& matchId);
    // queue: "random", or "league" (paired within the caller's division).
    Json FindOpponent(const std::string& caller, bool league);
    // A turn on a match whose time has run out settles it (as the sweeper would) and is refused.
    Json TakeTurn(const std::string& caller, const std::string& matchId, const core::Game& game);
    // Shows the player to move the next `count` tiles of the bag's secret order, for a pass (1)
    // or an exchange of count - 1; the turn that follows must draw exactly these.
    Json Reveal(const std::string& caller, const std::string& matchId, int count);
    // Settles the match when its time has run out; a finished match is left as it is.
    void Complete(const std::string& caller, const std::string& matchId);
    void Delete(const std::string& caller, const std::string& matchId);

    Json GamesOf(const std::string& caller);
    Json GameData(const std::string& caller, const std::string& matchId);
    // The same reply as text, appended to `out`: the bytes of GameData(...).dump().
    void GameDataText(const std::string& caller, const std::string& matchId, std::string& out);

    // Settles up to `limit` overdue matches; returns how many.
    int SweepOverdue(int limit = 100);

    // Inside the transaction that deletes the player's account: every running match of the
    // player is forfeited (the opponent wins the forfeit's points and is sent the completing
    // frame). The frames and achievements go into the outbox, which the deleting call sends
    // after its commit.
    void ForfeitAllOf(store::Tx& tx, const std::string& playerId);

private:
    // The caller's view of a started match, read on a read connection.
    core::Game GameView(const std::string& caller, const std::string& matchId);

    template <class F>
    auto Run(F&& fn);

    // A turn checked outside the writer (on the match as this process remembers it, else on a
    // read connection) and stored with a short write; nullopt when it must be taken in one
    // transaction instead (the match ran out of time, or changed meanwhile).
    std::optional<Json> TakeCheckedTurn(const std::string& caller, const std::string& matchId,
                                        const core::Game& game);
    match::MatchPlayer SeatFor(store::Tx& tx, const std::string& playerId);
    // The players' names, pictures, languages and push ids as their records hold them now;
    // `seen` keeps the records read so far, so a list of matches reads each player once.
    using SeenRecords = std::map<std::string, std::optional<PlayerSeat>>;
    static void RefreshSeats(store::Tx& tx, match::Match& match, SeenRecords& seen);
    void ApplyOutcome(store::Tx& tx, const match::Match& match, const match::Outcome& outcome);
    bool SettleIfOverdue(store::Tx& tx, const std::string& matchId);
    void Notify(const match::Match& match, const std::string& recipient, const std::string& operation,
                Json from = Json::object());
    std::string NowStamp() const;
    std::string NewMatchId();
    void Deal(match::Match& match);
    void ShuffleBag(match::Match& match);

    ScriptEnv& env_;
};

}  // namespace server::scripts
