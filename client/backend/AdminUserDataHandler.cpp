#include "client/backend/AdminUserDataHandler.h"

ResponseEvent AdminUserDataHandler::onGetUserDataResponse;
ResponseEvent AdminUserDataHandler::onUpdateUserDataResponse;
ResponseEvent AdminUserDataHandler::onResetPasswordResponse;

void AdminUserDataHandler::HandleGetUserData(const std::string& /*responseData*/) {
    // The reply's content is not used: a successful reply is the whole news.
    OnGetUserDataResponse(ResponseData());
}

void AdminUserDataHandler::HandleUpdateUserData(const std::string& /*responseData*/) {
    // The reply's content is not used: a successful reply is the whole news.
    OnUpdateUserDataResponse(ResponseData());
}

void AdminUserDataHandler::HandleResetPasswordData(const std::string& /*responseData*/) {
    // The reply's content is not used: a successful reply is the whole news.
    OnResetPasswordResponse(ResponseData());
}

void AdminUserDataHandler::OnGetUserDataResponse(const ResponseData& data) { onGetUserDataResponse.Raise(sender, data); }

void AdminUserDataHandler::OnUpdateUserDataResponse(const ResponseData& data) { onUpdateUserDataResponse.Raise(sender, data); }

void AdminUserDataHandler::OnResetPasswordResponse(const ResponseData& data) { onResetPasswordResponse.Raise(sender, data); }
