// The "messages/..." scripts: the chat between the caller and one other player.
#include "server/scripts/PlayerDirectory.h"
#include "server/scripts/ScriptEnv.h"
#include "server/scripts/SocialStore.h"
#include "server/service/ScriptContext.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server::scripts {
namespace {

constexpr size_t kMaxMessageBytes = 2000;
// A list of exactly 1000 ids is still accepted; 1001 is refused whole, with nothing marked.
constexpr size_t kMaxMarkedAtOnce = 1000;

// The friendId of each entry is the message's author, not the argument of that name. Ids and times
// go out as decimal text, and an id in that form can be passed back to MarkRead as it is.
Json AllMessages(ScriptCall& call) {
    const std::string friendId = TextArg(call.args, "friendId");
    return call.env.db.Transact([&](store::Tx& tx) {
        Json messages = Json::array();
        for (const auto& row : SocialStore::Conversation(tx, call.profileId, friendId))
            messages.push_back({{"messageId", std::to_string(row.id)},
                                {"friendId", row.authorId},
                                {"message", row.message},
                                {"read", row.read},
                                {"sentAt", std::to_string(row.sentAt)}});
        return Json{{"allMessages", messages}};
    });
}

// Order and duplicates are kept, and one bad entry refuses the whole list.
std::vector<std::int64_t> MessageIds(const Json& args) {
    // A list, or its JSON text (read with the one nesting limit).
    auto it = args.find("messageIds");
    // A missing argument becomes a null Json, which the array check below turns into a 400.
    Json list = it == args.end() ? Json() : it->is_string() ? JsonTextArg(args, "messageIds") : *it;
    if (!list.is_array() || list.size() > kMaxMarkedAtOnce)
        throw ScriptFailure(400, Reason::BadArgument, "\"messageIds\" must be a list of message ids");
    std::vector<std::int64_t> ids;
    for (const auto& entry : list) {
        // Negative numbers, fractions, nulls and nested values stop here; 42 and "42" both go on
        // as the text 42.
        if (!entry.is_string() && !entry.is_number_unsigned())
            throw ScriptFailure(400, Reason::BadArgument, "\"messageIds\" holds something that is no message id");
        std::string text = entry.is_string() ? entry.get<std::string>() : entry.dump();
        // Eighteen digits reach at most 999999999999999999, which fits in 64 bits, so stoll cannot
        // overflow; nineteen digits could. The digit check also refuses signs and spaces, which
        // stoll would accept.
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            throw ScriptFailure(400, Reason::BadArgument, "\"messageIds\" holds something that is no message id");
        ids.push_back(std::stoll(text));
    }
    return ids;
}

Json MarkRead(ScriptCall& call) {
    // Parsed before the transaction starts, so a malformed list costs no database work.
    auto ids = MessageIds(call.args);
    int changed = call.env.db.Transact([&](store::Tx& tx) { return SocialStore::MarkRead(tx, call.profileId, ids); });
    return Json{{"marked", changed}};
}

Json CreateMessage(ScriptCall& call) {
    const std::string friendId = TextArg(call.args, "friendId");
    const std::string message = TextArg(call.args, "message", kMaxMessageBytes);
    if (message.empty()) throw ScriptFailure(400, Reason::BadArgument, "an empty message is not sent");
    if (friendId == call.profileId) throw ScriptFailure(400, Reason::BadArgument, "you cannot write to yourself");
    // Zero or less turns the limit off. The count is taken before the new message is added: with a
    // limit of 5, four messages in the last 60 seconds let a fifth through, and five refuse the
    // next.
    const int perMinute = call.env.outbox.Config().rateLimits.chatPerMinutePerSender;
    std::int64_t id = call.env.db.Transact([&](store::Tx& tx) {
        // Either a directory record or an account profile is enough; the second lookup runs only
        // when the first finds nothing.
        if (!PlayerDirectory::Find(tx, friendId) && !store::AccountStore::FindProfileIn(tx, friendId))
            throw ScriptFailure(404, Reason::NotFound, "no such player");
        // Counted in the table, so the limit holds across every process of the service.
        if (perMinute > 0 && SocialStore::SentSince(tx, call.profileId, call.env.NowMs() - 60 * 1000) >= perMinute)
            throw ScriptFailure(429, Reason::TooMany, "too many chat messages; try again in a minute");
        return SocialStore::AddMessage(tx, call.profileId, friendId, message, call.env.NowMs());
    });
    return Json{{"messageId", std::to_string(id)}};
}

}  // namespace

void AddMessagesScripts(const GameRegistrar& game) {
    game.Add("messages/getAllMessages", AllMessages);
    game.Add("messages/markMessagesAsRead", MarkRead);
    game.Add("messages/createMessage", CreateMessage);
}

}  // namespace server::scripts
