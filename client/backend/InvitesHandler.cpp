#include "client/backend/InvitesHandler.h"

ResponseEvent InvitesHandler::onCreatedInviteResponse;
ResponseEvent InvitesHandler::onAcceptInviteResponse;
ResponseEvent InvitesHandler::onRejectInviteResponse;

void InvitesHandler::HandleCreateData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnCreatedInviteResponse(data);
}

void InvitesHandler::HandleAcceptData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnAcceptInviteResponse(data);
}

void InvitesHandler::HandleRejectData(const std::string& responseData) {
    // The reply is not parsed into records yet: listeners get it as it came.
    ResponseData data;
    data.responseData = responseData;
    OnRejectInviteResponse(data);
}

void InvitesHandler::OnCreatedInviteResponse(const ResponseData& data) { onCreatedInviteResponse.Raise(sender, data); }

void InvitesHandler::OnAcceptInviteResponse(const ResponseData& data) { onAcceptInviteResponse.Raise(sender, data); }

void InvitesHandler::OnRejectInviteResponse(const ResponseData& data) { onRejectInviteResponse.Raise(sender, data); }
