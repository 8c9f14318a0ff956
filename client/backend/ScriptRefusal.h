#pragma once
// What a failed script call means to the player. The service refuses a call with a status, a
// reason code and a message that starts with a short code ("not_your_turn: ..."); a call that
// got no answer at all (the service or the network is gone) is no refusal.

#include <string>

struct ScriptFailure {
    std::string scriptName;
    int status = 0;
    int reasonCode = 0;
    std::string message;

    // No answer from the service: a network failure or a time-out of the client.
    bool IsTransport() const;
};

// The text key that explains a refusal of a turn, a reveal or another match call to the player
// ("refused_not_your_turn", "refused_ran_out", "refused_illegal_board", "refused_wrong_draw",
// "refused_finished", "refused_conflict", else "refused_other"); "" for a transport failure,
// which keeps the connection popup.
std::string RefusalKey(const ScriptFailure& failure);
