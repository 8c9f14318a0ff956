#pragma once
// For the administrator: another player's data, its saving and the password-reset mail.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class AdminUserDataHandler {
public:
    static constexpr std::string_view sender = "AdminUserDataHandler";

    static void HandleGetUserData(const std::string& responseData);
    static void HandleUpdateUserData(const std::string& responseData);
    static void HandleResetPasswordData(const std::string& responseData);

    static ResponseEvent onGetUserDataResponse;
    static void OnGetUserDataResponse(const ResponseData& data);

    static ResponseEvent onUpdateUserDataResponse;
    static void OnUpdateUserDataResponse(const ResponseData& data);

    static ResponseEvent onResetPasswordResponse;
    static void OnResetPasswordResponse(const ResponseData& data);

    AdminUserDataHandler() = delete;
};
