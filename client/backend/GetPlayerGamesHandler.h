#pragma once
// The player's games list.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include "core/GameSmall.h"

#include <functional>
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
    // clears this); a games-list reply read for the admin fills only it.
    static std::vector<GameSmall>* adminReturnList;

    // Who reads a games list that arrives: the player's lists (refreshed, then the event), the
    // admin's games view (only adminReturnList), or the open match's view (the lists are
    // stored, no event: that view takes its game from the game data). The screen machinery
    // answers from what it shows (ViewsManager sets this); unanswered, the player's lists.
    enum class Reader { Player, Admin, OpenMatch };
    static std::function<Reader()> reader;

    GetPlayerGamesHandler() = delete;
};
