#pragma once
// One match's full record.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"
#include "client/time/Signal.h"
#include "core/Game.h"

#include <string>
#include <string_view>

class GameDataHandler {
public:
    static constexpr std::string_view sender = "GameDataHandler";

    static void HandleData(const std::string& responseData);

    // The match as read, before onGameDataResponse: the holder of the open match (the turn
    // controller) takes it as its record.
    static Signal<const core::Game&> onMatchRead;
    static ResponseEvent onGameDataResponse;
    static void OnGameDataResponse(const ResponseData& data);

    GameDataHandler() = delete;
};
