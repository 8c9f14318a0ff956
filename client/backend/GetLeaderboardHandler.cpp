#include "client/backend/GetLeaderboardHandler.h"

ResponseEvent GetLeaderboardHandler::onGetLeaderboardResponse;

void GetLeaderboardHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGetLeaderboardResponse(data);
}

void GetLeaderboardHandler::OnGetLeaderboardResponse(const ResponseData& data) { onGetLeaderboardResponse.Raise(sender, data); }
