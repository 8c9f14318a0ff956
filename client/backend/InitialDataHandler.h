#pragma once
// The player's initial data after sign-in: profile, lists and settings.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class InitialDataHandler {
public:
    static constexpr std::string_view sender = "InitialDataHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onInitialDataResponse;
    static void OnInitialDataResponse(const ResponseData& data);

    InitialDataHandler() = delete;
};
