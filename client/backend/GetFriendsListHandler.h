#pragma once
// The player's friends list.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class GetFriendsListHandler {
public:
    static constexpr std::string_view sender = "GetFriendsListHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGetFriendsResponse;
    static void OnGetFriendsResponse(const ResponseData& data);

    GetFriendsListHandler() = delete;
};
