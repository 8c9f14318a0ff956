#pragma once
// The reply of "read/getRankPoints": the player's rank points as the service has settled them,
// asked for when one of the player's matches ends, so the lobby shows the service's figures at
// once instead of the ones from the sign-in.

#include <string>

class RankPointsHandler {
public:
    static void HandleData(const std::string& responseData);
    // Asks the service (the reply lands in HandleData).
    static void Request();

    RankPointsHandler() = delete;
};
