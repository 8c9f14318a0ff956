#pragma once
// The results of a player search.
// A handler: static entry points that take the raw reply, and one event per entry point.

#include "client/backend/ResponseEvent.h"

#include <string>
#include <string_view>

class SearchPlayersListHandler {
public:
    static constexpr std::string_view sender = "SearchPlayersListHandler";

    static void HandleData(const std::string& responseData);

    static ResponseEvent onSearchPlayersResponse;
    static void OnSearchPlayersResponse(const ResponseData& data);

    SearchPlayersListHandler() = delete;
};
