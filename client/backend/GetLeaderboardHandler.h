#pragma once
// One leaderboard.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class GetLeaderboardHandler {
public:
    static constexpr std::string_view sender = "GetLeaderboardHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGetLeaderboardResponse;
    static void OnGetLeaderboardResponse(const ResponseData& data);

    GetLeaderboardHandler() = delete;
};
