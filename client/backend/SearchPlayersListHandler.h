#pragma once
// Turns the results of a player search into the client's records and tells its listeners.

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
