#pragma once
// The stored matches and the matchmaking queues. Every function joins the caller's transaction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/match/Match.h"

namespace server::store {
class Tx;
}

namespace server::scripts {

struct StoredMatch {
    match::Match match;
    std::int64_t version = 0;
    std::string data;  // the stored text, exactly
};

class MatchStore {
public:
    static void Insert(store::Tx& tx, const match::Match& match, std::int64_t nowMs);
    static std::optional<StoredMatch> Load(store::Tx& tx, const std::string& matchId);
    // The parsed match as it is kept (shared, not to be changed), for a read that only looks.
    static std::shared_ptr<const match::Match> Peek(store::Tx& tx, const std::string& matchId);
    // Writes the match when the stored version is still `expectedVersion`; false when another
    // change came first.
    static bool Update(store::Tx& tx, const match::Match& match, std::int64_t expectedVersion, std::int64_t nowMs);
    // The same with the match's stored text written beforehand (Text), outside the transaction.
    static bool Update(store::Tx& tx, const match::Match& match, const std::string& text,
                       std::int64_t expectedVersion, std::int64_t nowMs);
    // The same, only while the row still holds exactly the text `before` was read from (and its
    // version): a match checked against a remembered copy is stored only if that copy was the row.
    static bool UpdateIfStillStored(store::Tx& tx, const match::Match& match, const std::string& text,
                                    const StoredMatch& before, std::int64_t nowMs);
    // The match as this process last wrote or read it, without reading the database; possibly
    // stale, so only UpdateIfStillStored may write what was checked against it.
    static std::optional<StoredMatch> Remembered(const std::string& matchId);
    // The stored text of a match (remembered with it, so the next read of it is not parsed).
    static std::string Text(const match::Match& match);
    static void Delete(store::Tx& tx, const std::string& matchId);
    static std::vector<match::Match> OfPlayer(store::Tx& tx, const std::string& playerId);
    // Whether an invitation between these two waits for its answer (either sent it). On
    // PostgreSQL the pair is locked until the transaction ends, so that two invitations of one
    // pair at once cannot both find none.
    static bool InvitationBetween(store::Tx& tx, const std::string& a, const std::string& b);
    // Ids of running matches whose move stamp is older than `stampCutoff` ("yyyyMMddHHmmss").
    static std::vector<std::string> OverdueIds(store::Tx& tx, const std::string& stampCutoff, int limit);

    // Matchmaking: the longest-waiting other player of the queue, removed from it; nullopt
    // when nobody else waits.
    static std::optional<std::string> TakeWaiting(store::Tx& tx, const std::string& queue, const std::string& self);
    // False when the player already waits in this queue.
    static bool Enqueue(store::Tx& tx, const std::string& queue, const std::string& playerId, std::int64_t nowMs);
};

}  // namespace server::scripts
