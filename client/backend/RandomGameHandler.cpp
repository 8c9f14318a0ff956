#include "client/backend/RandomGameHandler.h"

ResponseEvent RandomGameHandler::onGameRandomGameResponse;

void RandomGameHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGameRandomGameResponse(data);
}

void RandomGameHandler::OnGameRandomGameResponse(const ResponseData& data) { onGameRandomGameResponse.Raise(sender, data); }
