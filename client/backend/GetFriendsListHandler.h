#pragma once
// Turns the player's friends list into the client's records and tells its listeners.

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
