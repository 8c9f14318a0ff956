/*
 * Settles matches that are over or interrupted, and leads from the opponent's move into its
 * replay. UnlockTiles decides when a match was forfeited or lost and then calls LockForfeited or
 * CloseLostMatch, which change the controls, headline and stored records. Both records of the open
 * match, the full one and the summary, live in GameManager and are edited in place. The return
 * path runs from the turn-taken popup through GameReturn to AnimateBoardTiles, the first step of
 * the replay.
 */
#include "client/game/BoardViewController.h"

// The end of a match: a forfeit, a lost match, the way back to the lobby.

#include "core/BoardFaults.h"

#include <algorithm>
#include <any>
#include <cstdlib>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/game/BoardManager.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/game/TileDragController.h"
#include "client/game/Validator.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/WaitingButton.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/MatchCodes.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Templates.h"
#include "platform/ui/Tween.h"
#include "core/Tiles.h"
#include "platform/ui/UIObject.h"
#include "client/game/BoardViewControllerParts.h"

using namespace board_view;

// Only controls and headline change here; the match records stay as they are. Each manager and
// widget is checked first, so a screen that lacks some of them still gets the rest of the locking.
void BoardViewController::LockForfeited(bool iForfeited) {
    const GameManager* gm = GameManager::instance;
    if (BoardManager* bm = BoardManager::instance) {
        bm->UnlockBoard(false);
        bm->UnlockInventory(false);
    }
    // Nothing to lay, take back or sort: those controls go, the board stays to look at.
    for (ui::Button* b : {playButton, passButton, clearButton, autoSortButton}) {
        HideButton(b);
        SetPressable(b, false);
    }
    // The waiting button's parent is switched off, so whatever else sits in that holder disappears
    // with it.
    if (waitingButton && waitingButton->object()->parent()) waitingButton->object()->parent()->SetActive(false);
    SetPressable(homeButton, true);
    SetPressable(chatButton, true);
    SetPressable(menuButton, true);
    if (waitingButton) waitingButton->DisableLoader();
    // The player's own forfeit fills the points placeholder with 50. The other text takes the
    // opponent's name, which is empty when there is no game manager or no name in the record.
    SetHeadline(iForfeited ? text::Fill(LanguageManager::TEXT["you_retired_and_lost"], text::kPoints, "50")
                           : text::Fill(LanguageManager::TEXT["opponent_has_retired_this_game"], text::kOppName,
                                        gm ? Str(gm->thisGame.oppName) : ""));
}

// Books the loss locally first and then reports it, without waiting for the script's result.
// UnlockTiles calls this only while the summary is neither Closed nor RanOut, so the Closed status
// set below keeps a later unlock from deducting the points again.
void BoardViewController::CloseLostMatch() {
    GameManager* gm = GameManager::instance;
    DataManager* dm = DataManager::instance;
    if (!gm) return;
    core::Game& game = gm->thisGame;
    core::GameSmall& small = gm->thisGameSmall;
    const std::string sum = Str(game.playerTileSum);
    const long long points = GameManager::ParsePoints(sum);
    if (dm) {
        // The ranks are kept as text, and "---" counts as no points yet. With a sum of 12, "---"
        // becomes "-12", and an entry that parses to 100 is formatted again from 88. The redraw
        // has to follow this loop to show the new values.
        for (std::string& entry : dm->rankPoints) {
            if (entry == "---") entry = "-" + sum;
            else entry = GameManager::FormatPoints(GameManager::ParsePoints(entry) - points);
        }
    }
    GameManager::RedrawRankPoints();
    PopupData pop;
    pop.type = PopupTypes::LOST;
    pop.id = "LostPop";
    pop.headLine = LanguageManager::TEXT["too_bad"];
    pop.content = Fill2("lost_regular", Str(game.oppName), sum);
    pop.buttons = {LanguageManager::TEXT["rematch"], LanguageManager::TEXT["ok"]};
    pop.delay = 0.5f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
    game.status = core::Status::Closed;
    small.status = core::Status::Closed;
    small.won = false;
    // The summary keeps the sum without a minus sign; won = false is what marks it as a loss.
    small.points = static_cast<int>(points);
    if (dm) {
        // The lobby's list holds its own summaries, so changing the open match's summary does not
        // reach them. Entries are matched by challengeId.
        for (GameSmall& g : dm->gamesList) {
            if (g.challengeId == small.challengeId) {
                g.status = core::Status::Closed;  // the lobby lists it among the finished at once
                g.won = false;
                g.points = static_cast<int>(points);
            }
        }
    }
    CloudScriptData data;
    data.Add("ownerId", Str(small.ownerId));
    data.Add("matchId", gm->challengeId);
    data.Add("playerId", OwnId());
    BrainCloudInterface::CallCloudScript("update/completeMatch", data);
    SetHeadline(LanguageManager::TEXT["too_bad"]);
}

// Runs when the turn-taken popup's play action has closed the popup, and leaves one second before
// the tiles start to move. The value 1 in tweenDelay2 lasts only until AnimateBoardTiles sets it
// back to kMoveStep.
void BoardViewController::GameReturn() {
    tweenDelay2 = 1;
    ui::Invoke(object(), 1.0, [this] { AnimateBoardTiles(); });
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (GameReturn)");
}

// Builds the turn-taken popup from the last move in the full record. TilesLaid and Pass have their
// own texts; any other value, including an absent one, gives the "swapped" text.
void BoardViewController::TestGameReturn() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const std::string lastMove = Str(gm->thisGame.lastMove);
    const std::string key = lastMove == core::LastMove::TilesLaid ? "made_a_move" : lastMove == core::LastMove::Pass ? "passed" : "swapped";
    PopupData pop;
    pop.type = PopupTypes::TURNTAKEN;
    pop.id = Str(gm->thisGame.challengeId);
    pop.content = text::Fill(LanguageManager::TEXT[key], text::kUserName, Str(gm->thisGame.oppName));
    pop.buttons = {LanguageManager::TEXT["play"]};
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}

void BoardViewController::OnGetPlayerGamesaResponse(std::string_view, const ResponseData& response) {
    // While this view is shown the games-list handler raises nothing; a result that does reach
    // the view replays a move only when it carries the open match's full record at position 0.
    tweenDelay2 = 1;
    if (response.hasErrors || response.dataArray.empty()) return;
    // The pointer form of any_cast gives null for another type instead of throwing, so a result
    // holding anything but a full core::Game ends at the next check.
    const auto* game = std::any_cast<core::Game>(&response.dataArray[0]);
    GameManager* gm = GameManager::instance;
    if (!game || !gm || Str(game->challengeId) != Str(gm->thisGame.challengeId)) return;
    gm->thisGame = *game;
    // After a pass or a swap there is nothing new to fly in, and AnimateNewBoardTiles would build
    // a tile for each entry left in this list.
    if (Str(gm->thisGame.lastMove) != core::LastMove::TilesLaid) gm->thisGame.newTiles = std::vector<std::string>{};
    // The record above is replaced in any case, but a replay needs a change of turn. A second
    // result with the same whosTurn therefore does not run the moves again.
    if (whosTurn.empty() || whosTurn != Str(gm->thisGame.whosTurn)) {
        whosTurn = Str(gm->thisGame.whosTurn);
        if (response.responseData == "refresh") ui::Invoke(object(), tweenDelay2, [this] { AnimateBoardTiles(); });
    }
    AdminLog("tweenDelay2: " + std::to_string(tweenDelay2) + " (OnGetPlayerGamesaResponse)");
}
