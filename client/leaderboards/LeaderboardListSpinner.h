#pragma once
// The leaderboard list's own loading indicator: a dimmer over the list with the turning tiles,
// faded in and out by its `Tweens`.

#include "platform/ui/Component.h"

class Tweens;

class LeaderboardListSpinner : public ui::Component {
public:
    Tweens* dimmerTween = nullptr;  // on the dimmer; closed while the indicator is hidden

    // true: fades the dimmer in, only when it is closed; false: fades it out, only when it is open.
    void OpenSpinner(bool letShow);
    bool IsOpen() const;
};
