#pragma once
// One leaderboard.
// A handler: static entry points that take the raw reply, and one event per entry point.
//
// The event's dataArray: [0] the top-100 rows, [1] the rows around the player, [2] the player's
// score, [3] the player's rank (0: not on the board), [4] the board id the request asked for
// ("" when it is not known). A failed fetch raises the same event with `hasErrors` set, empty
// lists and the board id, so the view can close its indicator instead of waiting for ever.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class GetLeaderboardHandler {
public:
    static constexpr std::string_view sender = "GetLeaderboardHandler";

    static void HandleData(const std::string& responseData);
    // The reply of the request whose arguments were `request` (the gateway routes here).
    static void HandleReply(const std::string& responseData, const std::string& request);
    // The fetch with these arguments failed.
    static void HandleFailure(const std::string& request);

    static ResponseEvent onGetLeaderboardResponse;
    static void OnGetLeaderboardResponse(const ResponseData& data);

    // The "leaderboardId" of a request's arguments; "" when there is none.
    static std::string BoardOf(const std::string& request);

    GetLeaderboardHandler() = delete;
};
