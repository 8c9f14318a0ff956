/*
 * Carries a match through its life: invitation or queue pairing, deal, reveals and turns, then its
 * end by play, timeout or forfeit, and its removal. A changing call loads the stored match, checks
 * the caller and the state, works on a copy and writes it back against the row version it loaded,
 * so a change made in between is noticed instead of overwritten. Events and awards are queued in
 * the outbox during the same transaction and share its fate. On SQLite a turn is first checked
 * outside the writing transaction, with the one-transaction path as fallback. The ends reached
 * here all pass through ApplyOutcome, which books points, tallies and statistics.
 */
#include "server/scripts/MatchService.h"

#include <chrono>

#include "core/Tiles.h"
#include "core/TimeStamps.h"
#include "server/match/Dealer.h"
#include "server/match/GameText.h"
#include "server/match/MatchView.h"
#include "server/scripts/Leaderboards.h"
#include "server/scripts/MatchStore.h"
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/Statistics.h"
#include "server/service/ScriptContext.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

using match::Match;

// Leaves by exception, so a refusal inside Run abandons the transaction: rows written and events
// queued before it do not stay.
[[noreturn]] void Refuse(int status, int reason, const std::string& message) {
    throw ScriptFailure(status, reason, message);
}

// Belongs after Run has returned. Thrown inside, it would undo the very settlement it reports.
[[noreturn]] void RefuseRanOut() {
    Refuse(409, Reason::MatchOver, "ran_out: the time for this move has run out; the match is over");
}

// A reveal stores a count and takes nothing out of the bag, so "@bagCount" is the same before and
// after it.
Json RevealReply(const Match& m) {
    return Json{{"@revealedTiles", match::BagTexts(m.RevealedTiles())}, {"@bagCount", m.bag.size()}};
}

// The verifier's code stays at the front of the message, because several codes share a status:
// "finished" and "not_started" both answer 409 with MatchOver. Each Refuse throws, so the order
// needs no else, and a code not named here falls through to 422, the answer for a turn that breaks
// the rules.
[[noreturn]] void RefuseTurn(const match::TurnError& error) {
    const std::string message = error.code + ": " + error.message;
    if (error.code == "malformed") Refuse(400, Reason::BadArgument, message);
    if (error.code == "not_a_player") Refuse(403, Reason::NotAPlayer, message);
    if (error.code == "not_your_turn") Refuse(409, Reason::NotYourTurn, message);
    if (error.code == "out_of_date") Refuse(409, Reason::OutOfDate, message);
    if (error.code == "finished" || error.code == "not_started") Refuse(409, Reason::MatchOver, message);
    Refuse(422, Reason::IllegalTurn, message);
}

// A missing row ends in 404 here, so callers use the result without testing it.
StoredMatch LoadOrRefuse(store::Tx& tx, const std::string& matchId) {
    auto stored = MatchStore::Load(tx, matchId);
    if (!stored) Refuse(404, Reason::NotFound, "no such match");
    return std::move(*stored);
}

// Called before the checks on the match's state, so what those refusals tell about a match reaches
// its two players and nobody else.
void RequirePlayer(const Match& m, const std::string& caller) {
    if (!m.HasPlayer(caller)) Refuse(403, Reason::NotAPlayer, "you do not play in this match");
}

// For callers whose whole work depends on the write: losing the race throws, which also drops
// awards and events queued earlier in the transaction. SettleIfOverdue calls Update directly
// instead, because there a lost race is no error.
void StoreOrConflict(store::Tx& tx, const Match& m, std::int64_t expectedVersion, std::int64_t nowMs) {
    if (!MatchStore::Update(tx, m, expectedVersion, nowMs))
        Refuse(409, Reason::Conflict, "another change to this match came first; load it again");
}

// Tests for equality, not "at least": ApplyOutcome raises the wins by one at a time, so the step
// from 49 to 50 gives "won50" and the step to 51 gives null, which means no award.
const char* WinsAchievement(std::int64_t wins) {
    if (wins == 50) return "won50";
    if (wins == 100) return "won100";
    if (wins == 500) return "won500";
    return nullptr;
}

// Unlike wins, a streak falls back to 0 on a loss, so the same mark can be met again: three wins,
// a loss and three more wins return "row3" twice.
const char* StreakAchievement(std::int64_t streak) {
    if (streak == 3) return "row3";
    if (streak == 5) return "row5";
    if (streak == 10) return "row10";
    return nullptr;
}

}  // namespace

// One transaction; what it queues in the outbox is kept only once it has committed.
template <class F>
auto MatchService::Run(F&& fn) {
    return env_.outbox.Transact(std::forward<F>(fn));
}

// The status is made here, for this recipient, and not at the commit. Call it once m has reached
// the state to be shown; later changes to m do not reach the event.
void MatchService::Notify(const Match& m, const std::string& recipient, const std::string& operation, Json from) {
    env_.outbox.SendMatchEvent(recipient, operation, m.id, match::StatusFor(m, recipient), from);
}

std::string MatchService::NowStamp() const { return core::MoveStamp(env_.clock.UtcNow()); }

std::string MatchService::NewMatchId() { return store::AccountStore::NewId(); }

// The random source belongs to the runtime, which all script calls share, and is lent for the
// length of the callback. Keep no reference to it afterwards.
void MatchService::ShuffleBag(Match& m) {
    env_.runtime.WithRandom([&](match::BitSource& random) { match::ShuffleBag(m.bag, random); });
}

void MatchService::Deal(Match& m) {
    const std::string now = NowStamp();
    env_.runtime.WithRandom([&](match::BitSource& random) { match::Deal(m, random, now); });
}

// Copies the profile into a fresh seat, making the directory record if there is none yet. Rack,
// swaps and the other playing fields are left at their defaults, so putting such a seat into a
// dealt match would lose that player's tiles.
match::MatchPlayer MatchService::SeatFor(store::Tx& tx, const std::string& playerId) {
    auto record = PlayerDirectory::FindOrCreate(tx, playerId);
    if (!record) Refuse(404, Reason::NotFound, "no such player");
    match::MatchPlayer seat;
    seat.id = playerId;
    seat.name = record->Name();
    seat.country = record->Country();
    seat.language = record->Language();
    seat.picture = record->Picture();
    seat.pushIds = record->PushTokens();
    return seat;
}

// Changes the profile fields of the match in memory and stores nothing. `seen` remembers each
// lookup, also those that found no record: 20 matches against 20 different opponents cost 21
// lookups instead of 40.
void MatchService::RefreshSeats(store::Tx& tx, Match& m, SeenRecords& seen) {
    for (auto& seat : m.players) {
        auto it = seen.find(seat.id);
        if (it == seen.end()) it = seen.emplace(seat.id, PlayerDirectory::FindSeat(tx, seat.id)).first;
        const auto& record = it->second;
        // Without a record the seat keeps what the match holds, so the name "Deleted player" set
        // when an account was deleted stays visible.
        if (!record) continue;
        seat.name = record->name;
        seat.country = record->country;
        seat.language = record->language;
        seat.picture = record->picture;
        seat.pushIds = record->pushIds;
    }
}

// Stores a match without dealing: the tiles come with Accept, and a rejected invitation never
// needs any.
Json MatchService::Invite(const std::string& caller, const std::string& oppId) {
    if (oppId == caller) Refuse(400, Reason::BadArgument, "you cannot invite yourself");
    return Run([&](store::Tx& tx) {
        // One invitation waits between two players at a time, whoever sent it.
        if (MatchStore::InvitationBetween(tx, caller, oppId))
            Refuse(409, Reason::WrongState, "an invitation between you two is waiting for an answer already");
        Match m;
        m.id = NewMatchId();
        m.owner = caller;
        m.gameState = "invite";
        m.kind = "invite";
        // The invited player is the one to act. The stamp cannot make the invitation run out,
        // since SettleIfOverdue passes over matches that are not "accepted".
        m.nextPlayer = oppId;
        m.nextTurn = NowStamp();
        m.players[0] = SeatFor(tx, caller);
        m.players[1] = SeatFor(tx, oppId);
        MatchStore::Insert(tx, m, env_.NowMs());
        const auto& inviter = m.players[0];
        Notify(m, oppId, "CREATE_MATCH",
               {{"id", inviter.id}, {"name", inviter.name}, {"pic", inviter.picture}});
        return Json{{"tokens", m.players[1].pushIds}, {"language", m.players[1].language}};
    });
}

Json MatchService::Accept(const std::string& caller, const std::string& matchId) {
    return Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        Match m = stored.match;
        RequirePlayer(m, caller);
        if (m.gameState != "invite") Refuse(409, Reason::WrongState, "the invitation has been answered already");
        if (m.owner == caller) Refuse(403, Reason::NotAllowed, "only the invited player can accept");
        // Both seats are built anew because names, pictures and push ids may have changed while
        // the invitation waited. This has to come before Deal: a fresh seat would wipe out what
        // the deal put there.
        m.players[0] = SeatFor(tx, m.players[0].id);
        m.players[1] = SeatFor(tx, m.players[1].id);
        Deal(m);
        m.version = stored.match.version + 1;
        StoreOrConflict(tx, m, stored.version, env_.NowMs());
        // The owner hears by event; the accepting player has the same news in the reply.
        Notify(m, m.owner, "UPDATE_SUMMARY");
        return Json{{"@matchId", m.id}, {"@acceptedGame", match::StatusFor(m, caller)}};
    });
}

// Open to both players: the invited one declines with it and the inviter takes the invitation
// back. The row goes without an event, and the pair can then invite each other again.
void MatchService::Reject(const std::string& caller, const std::string& matchId) {
    Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        if (stored.match.gameState != "invite") Refuse(409, Reason::WrongState, "the match is not an invitation");
        MatchStore::Delete(tx, matchId);
    });
}

// Taking a waiting player, dealing and inserting the match are one transaction. If a later step
// refuses, for example because a player has no record, the change to the queue is undone as well.
Json MatchService::FindOpponent(const std::string& caller, bool league) {
    return Run([&](store::Tx& tx) {
        int division = 0;
        std::string queue = "random";
        if (league) {
            auto record = PlayerDirectory::Find(tx, caller);
            division = record ? record->Division() : 0;
            // A missing record counts as division 0 and is refused like it. Division 3 waits in
            // the queue "league:3", so league players meet opponents of their own division.
            if (division < 1) Refuse(409, Reason::WrongState, "you are not in a league division");
            queue = "league:" + std::to_string(division);
        }
        auto waiting = MatchStore::TakeWaiting(tx, queue, caller);
        if (!waiting) {
            // When no place was added the reply is an empty object without "action". This is not a
            // refusal, and the transaction commits normally.
            if (!MatchStore::Enqueue(tx, queue, caller, env_.NowMs())) return Json::object();
            return Json{{"action", "createdGame"}};
        }
        Match m;
        m.id = NewMatchId();
        // The player who waited becomes the owner and takes the first seat. That player learns of
        // the match through the event below, the caller through the reply.
        m.owner = *waiting;
        m.kind = league ? "league" : "random";
        m.league = division;
        m.players[0] = SeatFor(tx, *waiting);
        m.players[1] = SeatFor(tx, caller);
        Deal(m);
        MatchStore::Insert(tx, m, env_.NowMs());
        Notify(m, *waiting, "UPDATE_SUMMARY");
        return Json{{"action", "joinedGame"}, {"game", core::ToJson(match::GameSmallFor(m, caller))}};
    });
}

Json MatchService::TakeTurn(const std::string& caller, const std::string& matchId, const core::Game& game) {
    // SQLite writes one transaction at a time: the turn is checked on a read snapshot beside the
    // writer, so the write only stores the checked match, provided nothing changed it meanwhile.
    if (env_.db.GetEngine() == store::Engine::Sqlite) {
        // Refusals leave this call as exceptions. An empty result means that the time had run out
        // or that another change won, and the transaction below then decides on the match as it
        // stands.
        if (auto reply = TakeCheckedTurn(caller, matchId, game)) return *reply;
    }
    // Carries the timeout out of the transaction: the work returns normally so that the settlement
    // commits, and the refusal is thrown after it.
    bool ranOut = false;
    Json reply = Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        // Asked before the turn is verified, so that a late turn ends in the timeout and is not
        // played. After a true result `stored` is out of date, which is why the work stops here.
        if (SettleIfOverdue(tx, matchId)) {
            ranOut = true;
            return Json();
        }
        match::TurnResult result = env_.runtime.Verifier().Verify(stored.match, caller, game, NowStamp());
        if (result.error) RefuseTurn(*result.error);
        Match& m = result.match;
        if (result.bagRefilled) ShuffleBag(m);
        // `stored` still holds the match as it was loaded, while m is the verifier's result, so
        // the version compared is that of the row the turn was checked against.
        StoreOrConflict(tx, m, stored.version, env_.NowMs());
        const std::string opponent = m.Opponent(caller)->id;
        if (result.outcome) {
            // Reached after the row was stored. In the other order the points of a turn that lost
            // the race would rely on the rollback alone.
            ApplyOutcome(tx, m, *result.outcome);
            Notify(m, opponent, "COMPLETE_MATCH");
        } else {
            Notify(m, opponent, "SUBMIT_TURN");
        }
        return Json{{"matchId", m.id}, {"version", m.version}};
    });
    if (ranOut) RefuseRanOut();
    return reply;
}

// Tries the match in memory first, then one read from the database, and writes in a short
// transaction. Returns nothing when the caller has to repeat the turn in a single transaction.
std::optional<Json> MatchService::TakeCheckedTurn(const std::string& caller, const std::string& matchId,
                                                  const core::Game& game) {
    // Keeps the match as it was checked beside the verifier's result: the first is compared with
    // the row at the write, the second is what gets stored.
    struct Checked {
        StoredMatch stored;
        match::TurnResult result;
    };
    // The same conditions as in SettleIfOverdue, but it settles nothing, since it is asked where
    // no writing transaction is open.
    const auto overdue = [&](const Match& m) {
        return m.gameState == "accepted" && !m.IsFinished() && core::CheckTimeRunOut(m.nextTurn, env_.clock);
    };
    // Stores the checked match provided the row is still what it was checked against; false when
    // another change came between the check and the write.
    const auto store = [&](Checked& checked, bool remembered) {
        Match& m = checked.result.match;
        // Has to precede Text: the text is what gets stored, and a later shuffle would leave the
        // row with the old order of the bag.
        if (checked.result.bagRefilled) ShuffleBag(m);
        const std::string text = MatchStore::Text(m);
        // Built before the writer is taken, and moved in (a transaction runs its work once).
        const std::string& opponent = m.Opponent(caller)->id;
        ScriptContext::MatchEvent event{opponent, checked.result.outcome ? "COMPLETE_MATCH" : "SUBMIT_TURN", m.id,
                                        match::StatusFor(m, opponent), Json::object()};
        return Run([&](store::Tx& tx) {
            // A match read from the database is compared by its row version, a remembered one by
            // its full stored content.
            const bool stored = remembered
                                    ? MatchStore::UpdateIfStillStored(tx, m, text, checked.stored, env_.NowMs())
                                    : MatchStore::Update(tx, m, text, checked.stored.version, env_.NowMs());
            // Returns false instead of throwing, so the caller can go on to the next way. Nothing
            // has been written, counted or queued yet, and the event has not been moved out.
            if (!stored) return false;
            if (checked.result.outcome) ApplyOutcome(tx, m, *checked.result.outcome);
            env_.outbox.SendMatchEvent(std::move(event));
            return true;
        });
    };
    const auto reply = [&](const Checked& checked) {
        return Json{{"matchId", checked.result.match.id}, {"version", checked.result.match.version}};
    };

    // The match as this process last wrote or read it, checked without reading the database and
    // stored only if the row still holds exactly that text. It answers nothing itself: anything
    // but a turn it accepts is decided on the stored match below.
    if (auto remembered = MatchStore::Remembered(matchId);
        remembered && remembered->match.HasPlayer(caller) && !overdue(remembered->match)) {
        // The error of a remembered match is dropped because memory may be behind. If it holds
        // version 7 and the row is at 8, it can say "not_your_turn" to the player whose turn it
        // now is.
        match::TurnResult result = env_.runtime.Verifier().Verify(remembered->match, caller, game, NowStamp());
        if (!result.error) {
            Checked checked{std::move(*remembered), std::move(result)};
            if (store(checked, true)) return reply(checked);
        }
    }

    // Refusals here are those the one-transaction path gives for the same stored match; a match
    // whose time has run out is settled there.
    std::optional<Checked> checked = env_.db.Read([&](store::Tx& tx) -> std::optional<Checked> {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        if (overdue(stored.match)) return std::nullopt;
        match::TurnResult result = env_.runtime.Verifier().Verify(stored.match, caller, game, NowStamp());
        if (result.error) RefuseTurn(*result.error);
        return Checked{std::move(stored), std::move(result)};
    });
    // Another change came between the check and the write: the turn is taken again from the
    // match as it is now, in one transaction.
    if (!checked || !store(*checked, false)) return std::nullopt;
    return reply(*checked);
}

// Fixes the draw of the current turn and shows it. The tiles stay in the bag; what is stored is
// how many were shown and the order they came from.
Json MatchService::Reveal(const std::string& caller, const std::string& matchId, int count) {
    if (count < 1 || count > match::kMaxDraw)
        Refuse(400, Reason::BadArgument, "\"count\" must be a whole number from 1 to 14");
    bool ranOut = false;
    Json reply = Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        if (SettleIfOverdue(tx, matchId)) {
            ranOut = true;
            return Json();
        }
        // SettleIfOverdue returned false and so stored nothing, which means the match loaded above
        // can still be used.
        Match m = stored.match;
        if (m.gameState != "accepted") Refuse(409, Reason::MatchOver, "not_started: the match has not started");
        if (m.IsFinished()) Refuse(409, Reason::MatchOver, "finished: the match is over");
        if (m.nextPlayer != caller) Refuse(409, Reason::NotYourTurn, "not_your_turn: it is not your turn");
        if (m.revealed > 0) {
            // The draw of this turn is fixed once shown: asking again answers the same tiles.
            if (count != m.revealed)
                Refuse(409, Reason::WrongState,
                       "wrong_draw: " + std::to_string(m.revealed) + " tiles were revealed for this turn already");
            return RevealReply(m);
        }
        const match::MatchPlayer& me = *m.Player(caller);
        const int rack = static_cast<int>(me.rack.size());
        if (count > static_cast<int>(m.bag.size()))
            Refuse(422, Reason::IllegalTurn,
                   "wrong_draw: the bag holds only " + std::to_string(m.bag.size()) + " tiles");
        // One drawn tile is the turn's own, and the others are exchanged for tiles of the rack. A
        // count of 4 therefore needs 3 exchanges left and, by the next check, at least 3 tiles in
        // the rack.
        if (count - 1 > match::kMaxSwaps - me.swaps)
            Refuse(422, Reason::IllegalTurn,
                   "wrong_draw: only " + std::to_string(match::kMaxSwaps - me.swaps) + " more tiles may be exchanged");
        if (count - 1 > rack) Refuse(422, Reason::IllegalTurn, "wrong_draw: the rack holds fewer tiles to give back");
        // The one tile that is not exchanged needs a free place, so a full rack is refused even
        // for a count of 1.
        if (rack >= core::kRackPlaces) Refuse(422, Reason::IllegalTurn, "wrong_draw: the rack has no room for a tile");
        // Every draw comes from a fresh order, so no order a player may once have seen matters.
        ShuffleBag(m);
        // Stored together with the new order of the bag. If either were missing from the row, a
        // repeated request could show other tiles than this reply.
        m.revealed = count;
        m.version = stored.match.version + 1;
        StoreOrConflict(tx, m, stored.version, env_.NowMs());
        return RevealReply(m);
    });
    if (ranOut) RefuseRanOut();
    return reply;
}

// Adds to the totals instead of setting them, so it must run once per ended match, in the
// transaction that stores the end. The callers run it after their update has succeeded, so a lost
// race counts nothing.
void MatchService::ApplyOutcome(store::Tx& tx, const Match& m, const match::Outcome& outcome) {
    const auto now = env_.clock.UtcNow();
    const std::int64_t nowMs = env_.NowMs();
    Leaderboards::AddPoints(tx, outcome.winnerId, outcome.points, now, nowMs);
    // The loser pays what the winner gains: an outcome of 12 points adds 12 on the winner's boards
    // and takes 12 off the loser's.
    Leaderboards::AddPoints(tx, outcome.loserId, -outcome.points, now, nowMs);

    PlayerTally winner = PlayerDirectory::Tally(tx, outcome.winnerId);
    winner.played += 1;
    winner.wins += 1;
    winner.streak += 1;
    PlayerDirectory::SetTally(tx, outcome.winnerId, winner);
    if (const char* a = WinsAchievement(winner.wins)) env_.outbox.Award(outcome.winnerId, a);
    if (const char* a = StreakAchievement(winner.streak)) env_.outbox.Award(outcome.winnerId, a);

    PlayerTally loser = PlayerDirectory::Tally(tx, outcome.loserId);
    loser.played += 1;
    // The loser's wins are left as they are; a loss ends the streak and nothing else.
    loser.streak = 0;
    PlayerDirectory::SetTally(tx, outcome.loserId, loser);

    Statistics::Add(tx, "played", 1);
    Statistics::Add(tx, "points", outcome.points);
    // "random" and "timedOut" count matches that are already in "played", so the three must not be
    // added up. A league match raises neither "random" nor a counter of its own.
    if (m.kind == "random") Statistics::Add(tx, "random", 1);
    if (outcome.reason == "timeout") Statistics::Add(tx, "timedOut", 1);
}

// Loads the match itself and returns true when this very call ended it. False covers a missing,
// unstarted, finished or timely match and a lost race. The test for a finished match keeps a
// repeated call from booking the result twice.
bool MatchService::SettleIfOverdue(store::Tx& tx, const std::string& matchId) {
    auto stored = MatchStore::Load(tx, matchId);
    if (!stored || stored->match.gameState != "accepted" || stored->match.IsFinished()) return false;
    if (!core::CheckTimeRunOut(stored->match.nextTurn, env_.clock)) return false;
    Match m = stored->match;
    match::Outcome outcome = match::EndByTimeout(m);
    m.version = stored->match.version + 1;
    if (!MatchStore::Update(tx, m, stored->version, env_.NowMs())) return false;
    ApplyOutcome(tx, m, outcome);
    // No player's turn ended the match, so both are told, unlike in TakeTurn, where the caller has
    // the reply.
    for (const auto& player : m.players) Notify(m, player.id, "COMPLETE_MATCH");
    return true;
}

// Does not end a match on the caller's word: if the time has not run out, nothing changes and the
// call still succeeds.
void MatchService::Complete(const std::string& caller, const std::string& matchId) {
    Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        SettleIfOverdue(tx, matchId);
    });
}

int MatchService::SweepOverdue(int limit) {
    // The cutoff lies a minute later than the allowance asks, so the list can include matches just
    // short of their end. With an allowance of 48 hours, noon on the 3rd gives 12:01 on the 1st.
    // SettleIfOverdue has the last word on each.
    const auto cutoff = env_.clock.UtcNow() - core::kTurnAllowance + std::chrono::minutes(1);
    std::vector<std::string> ids =
        env_.db.Transact([&](store::Tx& tx) { return MatchStore::OverdueIds(tx, core::MoveStamp(cutoff), limit); });
    // Each match is settled in a transaction of its own, so a failure later in the list leaves the
    // earlier settlements in place. A match settled by someone since the listing adds 0. What
    // exceeds the limit is left for a later sweep.
    int settled = 0;
    for (const auto& id : ids)
        settled += Run([&](store::Tx& tx) { return SettleIfOverdue(tx, id) ? 1 : 0; });
    return settled;
}

// A finished match goes in two steps. The first player's call hides it from that player, and the
// row is removed when the second seat is hidden too. The seat of a deleted account is hidden
// already, so the remaining player's call removes the row at once.
void MatchService::Delete(const std::string& caller, const std::string& matchId) {
    Run([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        Match m = stored.match;
        RequirePlayer(m, caller);
        if (m.gameState == "invite") {
            MatchStore::Delete(tx, matchId);
            return;
        }
        if (!m.IsFinished()) Refuse(409, Reason::WrongState, "a running match cannot be deleted; forfeit it first");
        m.Player(caller)->hidden = true;
        // Keeps the first player who deleted the match; a repeated call does not overwrite the
        // name.
        if (m.deletedBy.empty()) m.deletedBy = caller;
        if (m.players[0].hidden && m.players[1].hidden) {
            MatchStore::Delete(tx, matchId);
            return;
        }
        m.version = stored.match.version + 1;
        StoreOrConflict(tx, m, stored.version, env_.NowMs());
    });
}

Json MatchService::GamesOf(const std::string& caller) {
    // Settling is committed before the lists are built, so that a match whose time has run out
    // appears in them as ended. The second transaction reads all matches again for that reason.
    Run([&](store::Tx& tx) {
        for (const auto& m : MatchStore::OfPlayer(tx, caller))
            if (m.gameState == "accepted" && !m.IsFinished()) SettleIfOverdue(tx, m.id);
    });
    return env_.db.Transact([&](store::Tx& tx) {
        Json active = Json::array(), invited = Json::array();
        SeenRecords seen;
        // Taken by value, because RefreshSeats changes the seats and the fresh data is meant for
        // this reply alone.
        for (auto m : MatchStore::OfPlayer(tx, caller)) {
            // The seats were copied when the match was made; a push id registered since then
            // must still reach the opponent.
            RefreshSeats(tx, m, seen);
            if (m.gameState == "invite") {
                // The inviter's own waiting invitation appears in neither list.
                if (m.owner != caller) invited.push_back(match::InviteFor(m));
            } else if (!m.Player(caller)->hidden) {
                active.push_back(core::ToJson(match::GameSmallFor(m, caller)));
            }
        }
        return Json{{"@activeGames", active}, {"@invitedGames", invited}};
    });
}

// Reads without settling, so an overdue match is shown as it is stored until another call or the
// sweep ends it.
core::Game MatchService::GameView(const std::string& caller, const std::string& matchId) {
    return env_.db.Read([&](store::Tx& tx) {
        StoredMatch stored = LoadOrRefuse(tx, matchId);
        RequirePlayer(stored.match, caller);
        if (stored.match.gameState != "accepted") Refuse(409, Reason::WrongState, "the match has not started");
        SeenRecords seen;
        RefreshSeats(tx, stored.match, seen);
        return match::GameFor(stored.match, caller);
    });
}

// GameDataText writes this same object by hand, so a change to the shape of the reply has to be
// made in both.
Json MatchService::GameData(const std::string& caller, const std::string& matchId) {
    Json reply = Json::object();
    reply["@thisMatch"] = core::ToJson(GameView(caller, matchId));
    return reply;
}

// The same checks in the same order as GameView; the match and the opponent's seat are read as
// they are kept (nothing copied), and only the opponent's record is read, the one seat the view
// shows.
void MatchService::GameDataText(const std::string& caller, const std::string& matchId, std::string& out) {
    // The caller's text may have content already. If it holds 10 characters and a first run added
    // 200, the next run cuts it back to 10 and not to nothing.
    const std::size_t start = out.size();
    env_.db.Read([&](store::Tx& tx) {
        out.resize(start);  // a read run again writes afresh
        auto m = MatchStore::Peek(tx, matchId);
        if (!m) Refuse(404, Reason::NotFound, "no such match");
        RequirePlayer(*m, caller);
        if (m->gameState != "accepted") Refuse(409, Reason::WrongState, "the match has not started");
        const match::MatchPlayer& opp = *m->Opponent(caller);
        auto record = PlayerDirectory::PeekSeat(tx, opp.id);
        // Without a record the seat kept in the match is shown, as RefreshSeats does for the other
        // form of this view.
        const match::SeatShown seat = record ? match::SeatShown{record->name, record->pushIds, record->country,
                                                                record->language}
                                             : match::SeatShown{opp.name, opp.pushIds, opp.country, opp.language};
        out += "{\"@thisMatch\":";
        match::AppendGameText(*m, caller, seat, out);
        out += '}';
    });
}

// Works in the transaction it is given, so the forfeits commit or fail together with the account's
// deletion; a conflict on one match throws and stops them all. Invitations are passed over, as
// they have no result to book.
void MatchService::ForfeitAllOf(store::Tx& tx, const std::string& playerId) {
    for (const auto& listed : MatchStore::OfPlayer(tx, playerId)) {
        if (listed.gameState != "accepted" || listed.IsFinished()) continue;
        // The listed match comes without its row version, which the write needs, so it is loaded
        // again.
        auto stored = MatchStore::Load(tx, listed.id);
        if (!stored) continue;
        Match m = stored->match;
        match::Outcome outcome = match::EndByForfeit(m, playerId);
        m.version = stored->match.version + 1;
        StoreOrConflict(tx, m, stored->version, env_.NowMs());
        ApplyOutcome(tx, m, outcome);
        // The winner alone is told: the other player is the one whose account is being deleted.
        Notify(m, outcome.winnerId, "COMPLETE_MATCH");
    }
}

}  // namespace server::scripts
