#include "client/backend/GetFriendsListHandler.h"

ResponseEvent GetFriendsListHandler::onGetFriendsResponse;

void GetFriendsListHandler::HandleData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnGetFriendsResponse(data);
}

void GetFriendsListHandler::OnGetFriendsResponse(const ResponseData& data) { onGetFriendsResponse.Raise(sender, data); }
