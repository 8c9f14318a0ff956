#pragma once
// Turns the reply to a submitted turn into the client's records and tells its listeners.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class TakeTurnHandler {
public:
    static constexpr std::string_view sender = "TakeTurnHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onTakeTurnResponse;
    static void OnTakeTurnResponse(const ResponseData& data);

    TakeTurnHandler() = delete;
};
