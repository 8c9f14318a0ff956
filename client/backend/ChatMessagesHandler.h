#pragma once
// The chat messages with one opponent.
// A handler: static entry points that take the raw reply, and one event per entry point.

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
