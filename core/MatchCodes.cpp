/*
 * Judges whether a match is over by exact, case-sensitive comparison of its status text; the other
 * IsFinished overloads defer to the string_view one.
 */
#include "core/MatchCodes.h"

namespace core {

bool IsFinished(std::string_view status) {
    return status == Status::Closed || status == Status::Forfeited ||
           status == Status::RetiredLost || status == Status::RetiredWon ||
           status == Status::RanOut;
}

bool ShowsAsEnded(std::string_view status) {
    for (const char* ended : kEndedStatuses)
        if (status == ended) return true;
    return false;
}

// The explicit view selects the overload above; passing `status` itself would recurse endlessly.
bool IsFinished(const std::string& status) { return IsFinished(std::string_view(status)); }

// Null is tested first, since building a string_view from it is undefined.
bool IsFinished(const char* status) { return status && IsFinished(std::string_view(status)); }

bool IsFinished(const std::optional<std::string>& status) { return status && IsFinished(std::string_view(*status)); }

}  // namespace core
