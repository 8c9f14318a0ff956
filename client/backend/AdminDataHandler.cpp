#include "client/backend/AdminDataHandler.h"

ResponseEvent AdminDataHandler::onGetAdminDataResponse;

void AdminDataHandler::HandleAdminData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGetAdminDataResponse(data);
}

void AdminDataHandler::OnGetAdminDataResponse(const ResponseData& data) { onGetAdminDataResponse.Raise(sender, data); }
