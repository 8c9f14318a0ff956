/*
 * Reads and writes friendships (qb_friends) and chat messages (qb_chat) through the transaction
 * the caller passes in. No state is kept between calls, so what one method writes reaches another
 * only through the tables. Yes-or-no results and counts come from the rows a statement touched or
 * returned, not from a separate lookup beforehand.
 */
#include "server/scripts/SocialStore.h"

#include "server/store/Tx.h"

namespace server::scripts {

// A friendship has a direction: when A adds B, Friends(A) lists B but Friends(B) does not list A.
bool SocialStore::AddFriend(store::Tx& tx, const std::string& playerId, const std::string& friendId,
                            std::int64_t nowMs) {
    // A repeated add touches no row, so the first added_at stays and with it the friend's place in
    // the list.
    return tx.Exec(
                 "INSERT INTO qb_friends (player_id, friend_id, added_at) VALUES ($1, $2, $3) "
                 "ON CONFLICT (player_id, friend_id) DO NOTHING",
                 {playerId, friendId, nowMs})
               .Affected() == 1;
}

bool SocialStore::RemoveFriend(store::Tx& tx, const std::string& playerId, const std::string& friendId) {
    // Only this direction goes; a row in which the friend lists the player stays. False means
    // there was no such row.
    return tx.Exec("DELETE FROM qb_friends WHERE player_id = $1 AND friend_id = $2", {playerId, friendId})
               .Affected() == 1;
}

std::vector<std::string> SocialStore::Friends(store::Tx& tx, const std::string& playerId) {
    std::vector<std::string> ids;
    // Friends added in the same millisecond are ordered by id, so the list comes out the same each
    // time.
    for (const auto& row :
         tx.Exec("SELECT friend_id FROM qb_friends WHERE player_id = $1 ORDER BY added_at, friend_id", {playerId}))
        ids.push_back(row["friend_id"].AsText());
    return ids;
}

std::int64_t SocialStore::AddMessage(store::Tx& tx, const std::string& authorId, const std::string& recipientId,
                                     const std::string& message, std::int64_t sentAtMs) {
    // A new message starts unread. RETURNING hands back the id from the insert itself, so no
    // second query is needed to find it.
    auto rows = tx.Exec(
        "INSERT INTO qb_chat (author_id, recipient_id, message, is_read, sent_at) VALUES ($1, $2, $3, 0, $4) "
        "RETURNING id",
        {authorId, recipientId, message, sentAtMs});
    return rows.front()["id"].AsInt();
}

std::vector<ChatRow> SocialStore::Conversation(store::Tx& tx, const std::string& a, const std::string& b) {
    std::vector<ChatRow> rows;
    for (const auto& row : tx.Exec(
             "SELECT id, author_id, message, is_read, sent_at FROM qb_chat WHERE (author_id = $1 AND "
             "recipient_id = $2) OR (author_id = $2 AND recipient_id = $1) ORDER BY sent_at, id",
             {a, b}))
        rows.push_back({row["id"].AsInt(), row["author_id"].AsText(), row["message"].AsText(),
                        row["is_read"].AsInt() != 0, row["sent_at"].AsInt()});
    return rows;
}

// The recipient condition keeps a player from marking messages sent to others. As only unread rows
// match, ids {7, 7} count once, and an empty list gives 0.
int SocialStore::MarkRead(store::Tx& tx, const std::string& recipientId, const std::vector<std::int64_t>& ids) {
    int changed = 0;
    for (auto id : ids)
        changed += static_cast<int>(
            tx.Exec("UPDATE qb_chat SET is_read = 1 WHERE id = $1 AND recipient_id = $2 AND is_read = 0",
                    {id, recipientId})
                .Affected());
    return changed;
}

}  // namespace server::scripts

namespace server::scripts {

int SocialStore::SentSince(store::Tx& tx, const std::string& authorId, std::int64_t sinceMs) {
    // The bound is exclusive: a message sent exactly at sinceMs is not counted. COUNT yields a row
    // even when nothing matches, so front() has one to read.
    auto rows = tx.Exec("SELECT COUNT(*) FROM qb_chat WHERE author_id = $1 AND sent_at > $2", {authorId, sinceMs});
    return static_cast<int>(rows.front()[0].AsInt());
}

// For friendships the direction matters: the push id's owner must list the sender. The sender
// listing the owner grants nothing.
bool SocialStore::MayPush(store::Tx& tx, const std::string& senderId, const std::string& pushId) {
    // The players related to the sender (through indexes), then their records' push ids.
    const std::string related =
        "SELECT player_b FROM qb_matches WHERE player_a = $1 UNION SELECT player_a FROM qb_matches WHERE player_b = $1 "
        "UNION SELECT player_id FROM qb_friends WHERE friend_id = $1";
    // Each engine has its own way to ask whether a JSON array holds a text. A record without
    // pushTokens matches in neither.
    const std::string listed = tx.GetEngine() == store::Engine::Sqlite
                                   ? "EXISTS (SELECT 1 FROM json_each(p.data, '$.pushTokens') WHERE json_each.value = $2)"
                                   : "(p.data::jsonb -> 'pushTokens') ? $2";
    // The joined pieces are fixed texts; both ids travel as bound parameters. One matching row
    // settles the answer, hence LIMIT 1.
    return !tx.Exec("SELECT 1 FROM qb_players p WHERE p.player_id IN (" + related + ") AND " + listed + " LIMIT 1",
                    {senderId, pushId})
                .empty();
}

}  // namespace server::scripts
