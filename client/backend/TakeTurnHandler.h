#pragma once
// The reply to a submitted turn.
// A handler: static entry points that take the raw reply, and one event per entry point.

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
