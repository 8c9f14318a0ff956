#pragma once
// Turns the reply to saving the player's profile into the client's records and tells its listeners.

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
