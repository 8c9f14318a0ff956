#pragma once

#include "client/time/SingleInstance.h"
// The interactive how-to-play overlay.

class HowToPlayController : public SingleInstance<HowToPlayController> {
public:
    HowToPlayController();
    ~HowToPlayController();
    HowToPlayController(const HowToPlayController&) = delete;
    HowToPlayController& operator=(const HowToPlayController&) = delete;

    bool isWelcome = false;  // opened from the welcome flow of a new player

private:
    unsigned long long createdToken_ = 0;
};
