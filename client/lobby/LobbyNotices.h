#pragma once
// The lobby's answers to the player's requests that the backend reports as events: the random
// match asked for (waiting or joined) and the invitation sent. Created by the app with the
// other controllers; subscribed while it lives.

#include <cstdint>

class LobbyNotices {
public:
    LobbyNotices();
    ~LobbyNotices();
    LobbyNotices(const LobbyNotices&) = delete;
    LobbyNotices& operator=(const LobbyNotices&) = delete;

private:
    std::uint64_t randomToken_ = 0;
    std::uint64_t inviteToken_ = 0;
};
