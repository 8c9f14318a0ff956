#pragma once
// Turns the player's initial data: profile, lists and settings into the client's records and tells its listeners.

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
