/*
 * Answers the app's time questions by handing them to core with one shared clock, and checks
 * emails and game ids. While SetClock has set none, clock() falls back to a system clock made on
 * first use.
 */
#include "client/time/Utilities.h"

#include "core/GameSmall.h"
#include "core/EmailCheck.h"
#include "core/TimeStamps.h"

#include <algorithm>

namespace {

const core::Clock* g_clock = nullptr;

}  // namespace

void Utilities::SetClock(const core::Clock* clock) { g_clock = clock; }

const core::Clock& Utilities::clock() {
    static const core::SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

std::string Utilities::TimeStamp(std::string_view what) { return core::TimeStamp(what, clock()); }

std::string Utilities::TimeInHour(const core::OptString& times) {
    return times ? core::TimeInHour(*times, clock()) : std::string();
}

// A null stamp stops at the first operand, so it is never dereferenced and counts as not run out.
bool Utilities::CheckTimeRunOut(const core::OptString& times) {
    return times && core::CheckTimeRunOut(*times, clock());
}

bool Utilities::gameExist(const std::vector<core::GameSmall>& games, const core::OptString& challengeId) {
    // Exact comparison of the nullable ids: a null id is equal to a null id and to nothing else.
    return std::any_of(games.begin(), games.end(),
                       [&challengeId](const GameSmall& game) { return game.challengeId == challengeId; });
}

bool Utilities::emailIsValid(std::string_view email) { return core::EmailIsValid(email); }
