#pragma once
// The reply to asking for a random opponent (also the administrator's test variant).
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"
#include "client/time/Signal.h"

#include <functional>
#include <string>
#include <string_view>

class RandomGameHandler {
public:
    static constexpr std::string_view sender = "RandomGameHandler";

    static void HandleData(const std::string& responseData);

    // The answer read, before onGameRandomGameResponse: the text key of what happened
    // ("random_game_created" or "random_game_joined"); the lobby tells the player.
    static Signal<const std::string&> onAnswered;
    static ResponseEvent onGameRandomGameResponse;
    static void OnGameRandomGameResponse(const ResponseData& data);

    // Set by the main view while it exists: rebuilds its games list after the given seconds.
    static std::function<void(float delay)> refreshListDelay;

    RandomGameHandler() = delete;
};
