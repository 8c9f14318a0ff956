#pragma once
// The open match and the play state shared by the game's controllers (only what the board,
// the validator and the board check use so far).

#include "core/Game.h"
#include "platform/ui/Component.h"

class GameManager : public ui::Component {
public:
    static GameManager* instance;

    GameManager();
    ~GameManager() override;

    core::Game thisGame;  // the open match
    int autoTimes = 0;    // rack-sort state: 0 sorts by colour next, 1 by number
};
