#pragma once
// Turns the replies to creating, accepting and rejecting invitations into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class InvitesHandler {
public:
    static constexpr std::string_view sender = "InvitesHandler";

    static void HandleCreateData(const std::string& responseData);
    static void HandleAcceptData(const std::string& responseData);
    static void HandleRejectData(const std::string& responseData);

    static ResponseEvent onCreatedInviteResponse;
    static void OnCreatedInviteResponse(const ResponseData& data);

    static ResponseEvent onAcceptInviteResponse;
    static void OnAcceptInviteResponse(const ResponseData& data);

    static ResponseEvent onRejectInviteResponse;
    static void OnRejectInviteResponse(const ResponseData& data);

    InvitesHandler() = delete;
};
