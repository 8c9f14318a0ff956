#include "client/backend/TakeTurnHandler.h"

ResponseEvent TakeTurnHandler::onTakeTurnResponse;

void TakeTurnHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnTakeTurnResponse(data);
}

void TakeTurnHandler::OnTakeTurnResponse(const ResponseData& data) { onTakeTurnResponse.Raise(sender, data); }
