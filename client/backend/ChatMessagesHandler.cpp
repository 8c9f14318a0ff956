/*
 * Turns a chat reply into the stored chat, oldest message first. Reading, stamping and sorting all
 * happen in local vectors; only a complete result replaces the store's allMessages, and the event
 * is raised after that, so its listeners find the new chat in the store. The event itself carries
 * no messages.
 */
#include "client/backend/ChatMessagesHandler.h"

#include "client/backend/DataManager.h"
#include "client/backend/ReplyJson.h"
#include "platform/device/PlatformLog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

ResponseEvent ChatMessagesHandler::onChatMessagesResponse;

namespace {
// The whole text must be a number that fits 64 bits: for "12a" parsing stops at the "a", end falls
// short of the text's end and the stamp is refused.
std::int64_t SentAt(const ChatMessage& message) {
    const std::string& text = message.sentAt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw reply::ReplyFault("\"sentAt\" is not a whole number: " + text);
    return value;
}
}  // namespace

void ChatMessagesHandler::HandleData(const std::string& responseData) {
    std::vector<ChatMessage> messages;
    try {
        const reply::Json r = reply::Response(responseData);
        for (const reply::Json& element : reply::List(reply::Member(r, "allMessages"), "\"allMessages\""))
            messages.push_back(ChatMessageFromJson(element));
        // Every stamp is read before the sort, so a bad one stops the handler with the stored
        // chat as it was.
        std::vector<std::pair<std::int64_t, ChatMessage>> keyed;
        // std::move is only a cast here: the message is moved inside emplace_back, after SentAt
        // has read it.
        for (auto& message : messages) keyed.emplace_back(SentAt(message), std::move(message));
        // Stamps compare as numbers, so "9" sorts before "10"; equal stamps keep the order of the
        // reply.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) messages[i] = std::move(keyed[i].second);
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("ChatMessagesHandler: the reply is dropped: ") + e.what());
        return;
    }
    if (DataManager::instance) DataManager::instance->allMessages = std::move(messages);
    ResponseData data;
    data.hasErrors = false;
    OnChatMessagesResponse(data);
}

void ChatMessagesHandler::OnChatMessagesResponse(const ResponseData& data) { onChatMessagesResponse.Raise(sender, data); }
