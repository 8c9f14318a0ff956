#pragma once
// The administrator's statistics.
// A handler: static entry points that take the raw reply, and one event per entry point.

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
