#pragma once
// The replies to creating, accepting and rejecting invitations.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"
#include "client/time/Signal.h"

#include <string>
#include <string_view>
#include <vector>

class InvitesHandler {
public:
    static constexpr std::string_view sender = "InvitesHandler";

    static void HandleCreateData(const std::string& responseData);
    static void HandleAcceptData(const std::string& responseData);
    static void HandleRejectData(const std::string& responseData);

    // An invitation sent, before onCreatedInviteResponse: the invited player's language and
    // device tokens. The lobby tells the player; the push sends the invited one a notification.
    static Signal<const std::string&, const std::vector<std::string>&> onInviteSent;
    static ResponseEvent onCreatedInviteResponse;
    static void OnCreatedInviteResponse(const ResponseData& data);

    static ResponseEvent onAcceptInviteResponse;
    static void OnAcceptInviteResponse(const ResponseData& data);

    static ResponseEvent onRejectInviteResponse;
    static void OnRejectInviteResponse(const ResponseData& data);

    InvitesHandler() = delete;
};
