#pragma once
// The player's games list.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include "core/GameSmall.h"

#include <string>
#include <vector>
#include <string_view>

class GetPlayerGamesHandler {
public:
    static constexpr std::string_view sender = "GetPlayerGamesHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGetPlayerGamesaResponse;
    static void OnGetPlayerGamesaResponse(const ResponseData& data);

    // The admin games view's list of returned games while that view exists (it sets and
    // clears this); a games-list reply that arrives while "MainAdminView" is active fills only it.
    static std::vector<GameSmall>* adminReturnList;

    GetPlayerGamesHandler() = delete;
};
