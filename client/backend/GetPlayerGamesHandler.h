#pragma once
// Turns the player's games list into the client's records and tells its listeners.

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
