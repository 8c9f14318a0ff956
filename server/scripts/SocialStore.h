#pragma once
// Friends lists and the chat between two players.
#include <cstdint>
#include <string>
#include <vector>

namespace server::store {
class Tx;
}

namespace server::scripts {

struct ChatRow {
    std::int64_t id = 0;
    std::string authorId;
    std::string message;
    bool read = false;
    std::int64_t sentAt = 0;
};

class SocialStore {
public:
    // False when already a friend.
    static bool AddFriend(store::Tx& tx, const std::string& playerId, const std::string& friendId, std::int64_t nowMs);
    static bool RemoveFriend(store::Tx& tx, const std::string& playerId, const std::string& friendId);
    static std::vector<std::string> Friends(store::Tx& tx, const std::string& playerId);

    static std::int64_t AddMessage(store::Tx& tx, const std::string& authorId, const std::string& recipientId,
                                   const std::string& message, std::int64_t sentAtMs);
    // Both directions between the two players, oldest first.
    static std::vector<ChatRow> Conversation(store::Tx& tx, const std::string& a, const std::string& b);
    // Marks read the given messages addressed to `recipientId`; returns how many changed.
    // Chat messages this author wrote after `sinceMs`.
    static int SentSince(store::Tx& tx, const std::string& authorId, std::int64_t sinceMs);
    // Whether the sender may push to this push id: it is listed in the record of a player who has
    // a match with the sender (in any state, invitations included) or has the sender as a friend.
    static bool MayPush(store::Tx& tx, const std::string& senderId, const std::string& pushId);
    static int MarkRead(store::Tx& tx, const std::string& recipientId, const std::vector<std::int64_t>& ids);
};


}  // namespace server::scripts
