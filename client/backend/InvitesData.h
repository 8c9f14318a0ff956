#pragma once
// One invitation received, with its players and the match status as the backend keeps it.
// Plain records; the handlers that fill them read them from the reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class InvitesPlayer {
public:
    std::string playerId;
    std::string playerName;
    std::optional<std::string> pictureUrl;  // may be absent

    bool operator==(const InvitesPlayer&) const = default;
};

class InvitesStatus {
public:
    std::string status;
    std::string currentPlayer;

    bool operator==(const InvitesStatus&) const = default;
};

class InvitesData {
public:
    std::string gameId;   // game id of the invited match
    std::string ownerId;  // the inviter, who owns the match
    std::string matchId;
    std::int32_t version = 0;  // match version at the backend (1 for a new invitation)
    std::vector<InvitesPlayer> players;  // inviter and invited
    InvitesStatus status;                // not read by the client

    bool operator==(const InvitesData&) const = default;
};
