#pragma once
// The open match as the screens outside the game pick it. The game (its turn controller)
// answers these when it is created; unanswered, there is no open match.

#include "core/GameSmall.h"

#include <functional>

class OpenMatch {
public:
    // The lobby picks a match by its summary: to open it in the game view (`toOpen`: its id
    // too) or to act on it from the list (its summary only).
    static std::function<void(const core::GameSmall&, bool toOpen)> choose;

    OpenMatch() = delete;
};
