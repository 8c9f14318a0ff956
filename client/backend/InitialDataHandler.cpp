#include "client/backend/InitialDataHandler.h"

ResponseEvent InitialDataHandler::onInitialDataResponse;

void InitialDataHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnInitialDataResponse(data);
}

void InitialDataHandler::OnInitialDataResponse(const ResponseData& data) { onInitialDataResponse.Raise(sender, data); }
