#pragma once
// Turns the reply to asking for a random opponent into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class RandomGameHandler {
public:
    static constexpr std::string_view sender = "RandomGameHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onGameRandomGameResponse;
    static void OnGameRandomGameResponse(const ResponseData& data);

    RandomGameHandler() = delete;
};
