#include "client/backend/AdminUserDataHandler.h"

ResponseEvent AdminUserDataHandler::onGetUserDataResponse;
ResponseEvent AdminUserDataHandler::onUpdateUserDataResponse;
ResponseEvent AdminUserDataHandler::onResetPasswordResponse;

void AdminUserDataHandler::HandleGetUserData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGetUserDataResponse(data);
}

void AdminUserDataHandler::HandleUpdateUserData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnUpdateUserDataResponse(data);
}

void AdminUserDataHandler::HandleResetPasswordData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnResetPasswordResponse(data);
}

void AdminUserDataHandler::OnGetUserDataResponse(const ResponseData& data) { onGetUserDataResponse.Raise(sender, data); }

void AdminUserDataHandler::OnUpdateUserDataResponse(const ResponseData& data) { onUpdateUserDataResponse.Raise(sender, data); }

void AdminUserDataHandler::OnResetPasswordResponse(const ResponseData& data) { onResetPasswordResponse.Raise(sender, data); }
