#include "client/backend/UpdateUserHandler.h"

ResponseEvent UpdateUserHandler::onUpdateUserDataResponse;

void UpdateUserHandler::HandleUpdateUserData(const std::string& /*responseData*/) {
    // The reply's content is not used: a successful reply is the whole news.
    OnUpdateUserDataResponse(ResponseData());
}

void UpdateUserHandler::OnUpdateUserDataResponse(const ResponseData& data) { onUpdateUserDataResponse.Raise(sender, data); }
