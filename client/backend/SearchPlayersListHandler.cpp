#include "client/backend/SearchPlayersListHandler.h"

ResponseEvent SearchPlayersListHandler::onSearchPlayersResponse;

void SearchPlayersListHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnSearchPlayersResponse(data);
}

void SearchPlayersListHandler::OnSearchPlayersResponse(const ResponseData& data) { onSearchPlayersResponse.Raise(sender, data); }
