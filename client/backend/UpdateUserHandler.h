#pragma once
// The reply to saving the player's profile; every successful save raises the event.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class UpdateUserHandler {
public:
    static constexpr std::string_view sender = "UpdateUserHandler";

    static void HandleUpdateUserData(const std::string& responseData);

    static ResponseEvent onUpdateUserDataResponse;
    static void OnUpdateUserDataResponse(const ResponseData& data);

    UpdateUserHandler() = delete;
};
