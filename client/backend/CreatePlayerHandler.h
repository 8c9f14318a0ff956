#pragma once
// The reply to creating a new player's data: onCreated when the data was made (the main view
// opens, then the welcome overlay: the screens subscribe).

#include "client/time/Signal.h"

#include <string>
#include <string_view>

class CreatePlayerHandler {
public:
    static constexpr std::string_view sender = "CreatePlayerHandler";

    static void HandleData(const std::string& responseData);

    static Signal<> onCreated;

    CreatePlayerHandler() = delete;
};
