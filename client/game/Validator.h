#pragma once
// Decides whether the tiles on the board form a legal position: works out every joker, checks
// every row and column, makes the failing tiles shake and tells its listeners the answer
// before the call returns. The rules themselves are judged by core::BoardJudge over a copy
// of the board; the results are written back onto the tile objects.

#include "client/time/SingleInstance.h"

#include <string>
#include <vector>

#include "core/BoardGrid.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Event.h"

class TileController;

class Validator : public ui::Component, public SingleInstance<Validator> {
public:
    Validator();
    ~Validator() override;

    int rowCount = 0;
    bool allOK = false;       // result of the last check
    bool letsDebug = true;
    std::vector<int> currColors;  // possible colours of the tile checked last
    std::vector<int> errorTiles;  // board places that failed the last check
    bool isSet = false;
    bool isColor = false;
    bool isNumber = false;
    bool has2Jokers = false;
    std::string fromWhere;    // "move", "pass", "swap", "initialized" or "gamecheck"
    int field2Check = 0;
    std::vector<int> rightBorder;
    std::vector<int> leftBorder;
    ui::Event<bool> onCheckTilesResponse;  // OnCheckTilesResponse(isOk)
    bool letsShake = false;   // while true, shaking tiles keep shaking

    void CheckForJokers(bool letsPlay);
    void LockTilesAround(int jokerPlace);
    static bool CheckMatch(const std::vector<int>& l1, const std::vector<int>& l2);
    bool CheckTilesAround(int originalField, TileController* currTile);
    void CheckAllTiles();
    void ShakeErrors();
    engine::Routine DoShake(TileController* currTile);
    void ResetAllShakes();

    static constexpr float kShakeTime = 0.3f;
    // The board's tiles as the judging reads them (jokers as last inferred).
    core::BoardGrid CopyBoard() const;

private:
    TileController* TileAt(int place) const;
};
