#pragma once
// Turns the chat messages with one opponent into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class ChatMessagesHandler {
public:
    static constexpr std::string_view sender = "ChatMessagesHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onChatMessagesResponse;
    static void OnChatMessagesResponse(const ResponseData& data);

    ChatMessagesHandler() = delete;
};
