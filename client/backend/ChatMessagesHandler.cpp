#include "client/backend/ChatMessagesHandler.h"

ResponseEvent ChatMessagesHandler::onChatMessagesResponse;

void ChatMessagesHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnChatMessagesResponse(data);
}

void ChatMessagesHandler::OnChatMessagesResponse(const ResponseData& data) { onChatMessagesResponse.Raise(sender, data); }
