#pragma once
// The player's games list.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class GetPlayerGamesHandler {
public:
    static constexpr std::string_view sender = "GetPlayerGamesHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGetPlayerGamesaResponse;
    static void OnGetPlayerGamesaResponse(const ResponseData& data);

    GetPlayerGamesHandler() = delete;
};
