#include "client/backend/GameDataHandler.h"

ResponseEvent GameDataHandler::onGameDataResponse;

void GameDataHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGameDataResponse(data);
}

void GameDataHandler::OnGameDataResponse(const ResponseData& data) { onGameDataResponse.Raise(sender, data); }
