#include "client/backend/UpdateUserHandler.h"

ResponseEvent UpdateUserHandler::onUpdateUserDataResponse;

void UpdateUserHandler::HandleUpdateUserData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnUpdateUserDataResponse(data);
}

void UpdateUserHandler::OnUpdateUserDataResponse(const ResponseData& data) { onUpdateUserDataResponse.Raise(sender, data); }
