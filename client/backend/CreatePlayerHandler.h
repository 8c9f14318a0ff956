#pragma once
// The reply to creating a new player's data. It has no event.

#include <string>
#include <string_view>

class CreatePlayerHandler {
public:
    static constexpr std::string_view sender = "CreatePlayerHandler";

    static void HandleData(const std::string& responseData);

    CreatePlayerHandler() = delete;
};
