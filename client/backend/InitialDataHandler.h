#pragma once
// The player's initial data after sign-in: profile, lists and settings.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"
#include "client/time/Signal.h"

#include <string>
#include <string_view>

class InitialDataHandler {
public:
    static constexpr std::string_view sender = "InitialDataHandler";

    static void HandleData(const std::string& responseData);

    // Raised while the reply is read, at the point each value is read, for the layers above:
    // the profile read (the first view opens; before the event, since the main view subscribes
    // when it becomes visible), the lead-error flag, the news version, the current app version
    // (an older app offers its upgrade), and the whole reply read (before onInitialDataResponse).
    static Signal<> onProfileRead;
    static Signal<const std::string&> onLeadError;
    static Signal<int> onMessagesVersion;
    static Signal<int> onAppVersion;
    static Signal<> onRead;
    static ResponseEvent onInitialDataResponse;
    static void OnInitialDataResponse(const ResponseData& data);

    InitialDataHandler() = delete;
};
