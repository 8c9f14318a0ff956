#pragma once
// Turns one match's full record into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class GameDataHandler {
public:
    static constexpr std::string_view sender = "GameDataHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGameDataResponse;
    static void OnGameDataResponse(const ResponseData& data);

    GameDataHandler() = delete;
};
