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
    DataManager* store = DataManager::instance;
    if (!store) return;
    try {
        const reply::Json r = reply::Response(responseData);
        const reply::Json& list = reply::List(reply::Member(r, "allMessages"), "\"allMessages\"");
        store->allMessages.clear();
        for (const reply::Json& element : list) store->allMessages.push_back(ChatMessageFromJson(element));
        // Read every stamp before sorting, so a bad one stops the handler before any reorder.
        std::vector<std::pair<std::int64_t, ChatMessage>> keyed;
        for (auto& message : store->allMessages) keyed.emplace_back(SentAt(message), message);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) store->allMessages[i] = std::move(keyed[i].second);
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("ChatMessagesHandler: the reply is dropped: ") + e.what());
        return;
    }
    ResponseData data;
    data.hasErrors = false;
    OnChatMessagesResponse(data);
}

void ChatMessagesHandler::OnChatMessagesResponse(const ResponseData& data) { onChatMessagesResponse.Raise(sender, data); }
