#include "client/leaderboards/LeaderboardListSpinner.h"

#include "client/time/QB.h"
#include "client/shell/Tweens.h"

void LeaderboardListSpinner::OpenSpinner(bool letShow) {
    if (!dimmerTween) return;
    QB::Log("SPINNER", letShow ? "leaderboard open" : "leaderboard close");
    const bool closed = dimmerTween->objectState == Tweens::AniState::CLOSED;
    if (letShow == closed) dimmerTween->AnimationStart();
}

bool LeaderboardListSpinner::IsOpen() const {
    return dimmerTween && dimmerTween->objectState == Tweens::AniState::OPEN;
}
