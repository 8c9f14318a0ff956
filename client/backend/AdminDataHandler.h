#pragma once
// Turns the administrator's statistics into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class AdminDataHandler {
public:
    static constexpr std::string_view sender = "AdminDataHandler";

    static void HandleAdminData(const std::string& responseData);

    static ResponseEvent onGetAdminDataResponse;
    static void OnGetAdminDataResponse(const ResponseData& data);

    AdminDataHandler() = delete;
};
