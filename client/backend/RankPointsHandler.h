#pragma once
// The reply of "read/getRankPoints": the player's rank points as the service has settled them,
// asked for when one of the player's matches ends, so the lobby shows the service's figures at
// once instead of the ones from the sign-in.

#include <string>

#include "client/time/Signal.h"

class RankPointsHandler {
public:
    static void HandleData(const std::string& responseData);
    // Asks the service (the reply lands in HandleData).
    static void Request();
    // Raised once DataManager holds the new figures: the lobby redraws its labels.
    static Signal<> onRankPoints;

    RankPointsHandler() = delete;
};
