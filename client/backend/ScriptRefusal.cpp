/*
 * Maps a failed script call to the text key shown to the player, judging by the start of the
 * message and by the reason code. The first matching rule wins, so the order of the tests is part
 * of the result.
 */
#include "client/backend/ScriptRefusal.h"

#include <string_view>

#include "platform/cloud/ReasonCodes.h"

namespace {

// The service's reason codes of the game scripts and of a simultaneous change.
constexpr int kNotYourTurn = 45004;
constexpr int kMatchOver = 45005;
constexpr int kOutOfDate = 45006;
constexpr int kIllegalTurn = 45007;
constexpr int kConflict = 40904;

bool StartsWith(std::string_view text, std::string_view code) {
    return text.size() >= code.size() && text.substr(0, code.size()) == code;
}

}  // namespace

bool ScriptFailure::IsTransport() const { return status == cloud::kClientErrorStatus; }

std::string RefusalKey(const ScriptFailure& f) {
    if (f.IsTransport()) return "";
    const std::string_view m = f.message;
    // Tested ahead of the codes: "ran_out: ..." with reason 45005 gives "refused_ran_out", not
    // "refused_finished".
    if (StartsWith(m, "ran_out")) return "refused_ran_out";
    if (StartsWith(m, "not_your_turn") || f.reasonCode == kNotYourTurn) return "refused_not_your_turn";
    if (StartsWith(m, "wrong_draw")) return "refused_wrong_draw";
    if (StartsWith(m, "finished") || StartsWith(m, "not_started") || f.reasonCode == kMatchOver) return "refused_finished";
    // Either code is enough here, whatever the message says.
    if (f.reasonCode == kConflict || f.reasonCode == kOutOfDate || StartsWith(m, "out_of_date")) return "refused_conflict";
    if (f.reasonCode == kIllegalTurn) return "refused_illegal_board";
    return "refused_other";
}
