#pragma once
// Turns the reply to creating a new player's data into the client's records and tells its listeners.

#include <string>
#include <string_view>

class CreatePlayerHandler {
public:
    static constexpr std::string_view sender = "CreatePlayerHandler";

    static void HandleData(const std::string& responseData);

    CreatePlayerHandler() = delete;
};
