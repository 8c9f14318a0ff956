#pragma once
// The board judging of core/ as the verifier's BoardJudge.
#include "server/match/TurnVerifier.h"

namespace server::match {

BoardJudge RulesBoardJudge();

}  // namespace server::match
