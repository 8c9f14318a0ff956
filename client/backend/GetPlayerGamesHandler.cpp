#include "client/backend/GetPlayerGamesHandler.h"

ResponseEvent GetPlayerGamesHandler::onGetPlayerGamesaResponse;

void GetPlayerGamesHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGetPlayerGamesaResponse(data);
}

void GetPlayerGamesHandler::OnGetPlayerGamesaResponse(const ResponseData& data) { onGetPlayerGamesaResponse.Raise(sender, data); }
