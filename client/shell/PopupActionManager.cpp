#include "client/shell/PopupActionManager.h"

#include "client/account/BCAuthenticator.h"
#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardCheckController.h"
#include "client/game/BoardManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "core/Game.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/QB.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

PopupActionManager* PopupActionManager::instance = nullptr;

PopupActionManager::PopupActionManager() { instance = this; }

PopupActionManager::~PopupActionManager() {
    if (instance == this) instance = nullptr;
}

namespace {

struct Row {
    const char* key;
    std::function<void(const PopupData&)> action;
};

void BackView() {
    if (ViewsManager::instance) ViewsManager::instance->BackView();
}

// Deletes the open game, drops its summary and leaves the game view (or redraws the list).
void DeleteOpenGame() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->DeleteGame();
    if (PopupManager::instance && PopupManager::instance->currentPop) PopupManager::instance->ClosePop();
    if (DataManager* dm = DataManager::instance) {
        auto& list = dm->gamesList;
        const auto id = gm->thisGameSmall.challengeId;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const GameSmall& g) { return g.challengeId == id; }),
                   list.end());
    }
    if (ViewsManager::instance && ViewsManager::instance->activeView &&
        ViewsManager::instance->activeView->name() == "BoardView") {
        BackView();
    } else if (PopupActionManager::instance && PopupActionManager::instance->refreshGamesList) {
        PopupActionManager::instance->refreshGamesList();
    }
}

std::string OwnId() {
    return DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
}

std::string Text0(const PopupData& pop) { return pop.DataText(0); }

void Invite(const std::string& oppId) {
    BrainCloudInterface::CallCloudScript(
        "create/inviteMatch",
        CloudScriptData{{"playerId", OwnId()}, {"oppId", oppId}, {"pushMessage", std::string("You have been invited by")}});
}

void InviteAnswer(const char* script, const PopupData& pop) {
    if (pop.id != "invitation" || !DataManager::instance || !DataManager::instance->currInvite) return;
    const InvitesData& invite = *DataManager::instance->currInvite;
    BrainCloudInterface::CallCloudScript(
        script, CloudScriptData{{"ownerId", invite.ownerId}, {"matchId", invite.matchId}});
}

}  // namespace

std::string PopupActionManager::ForfeitPoints(const std::string& entry) {
    if (entry == "---") return "-50";
    std::string digits;
    for (char ch : entry)
        if (ch != '.') digits += ch;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, 10);
    return std::to_string((end && *end == '\0' && !digits.empty() ? value : 0) - 50);
}

void PopupActionManager::Forfeit() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    core::Game& game = gm->thisGame;
    game.playerTileSum = "50";
    game.oppTileSum = "0";
    game.status = "forfeited";
    if (const BoardCheckController* check = BoardCheckController::instance) {
        game.boardTiles = check->boardTiles;
        game.playerTiles = check->inventoryTiles;
        game.newTiles = check->newTiles;
    }
    game.whosTurn = game.oppId;
    game.nextTurn = Utilities::TimeStamp("full");
    game.lastMove = "4";
    if (BoardManager* bm = BoardManager::instance) {
        bm->UnlockBoard(false);
        bm->UnlockInventory(false);
    }
    auto json = [](const std::string& v) { return nlohmann::json(v).dump(); };
    BrainCloudInterface::CallCloudScript("update/takeTurn",
                                         CloudScriptData{{"playerId", json(OwnId())},
                                                         {"ownerId", json(gm->thisGameSmall.ownerId.value_or(""))},
                                                         {"matchId", json(game.challengeId.value_or(""))},
                                                         {"gameData", core::ToJson(game).dump()}});
    if (BrainCloudInterface::instance) BrainCloudInterface::instance->enableRTT();
    if (BoardViewController::instance) BoardViewController::instance->whosTurn = game.oppId.value_or("");
    if (DataManager* dm = DataManager::instance)
        for (std::string& entry : dm->rankPoints) entry = ForfeitPoints(entry);
    if (refreshRankPoints) refreshRankPoints();
    if (!PopupManager::instance) return;
    PopupData pop;
    pop.id = "forfeit_ok";
    pop.headLine = TextOf("forfeit");
    pop.content = text::Fill(TextOf("lost_forfeit_short"), text::kPoints, "50");
    pop.buttons = {TextOf("ok")};
    pop.delay = 0.5f;
    PopupManager::instance->OpenPop(pop);
}

namespace {

// In the order the labels are compared: the first key whose text equals the label decides.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"try_again", [](const PopupData& pop) {
             // A start that could not reach the service tries again with the stored identity.
             if (pop.id == BCAuthenticator::kResumeFailedPop && BCAuthenticator::instance)
                 BCAuthenticator::instance->CheckForUser();
         }},
        {"logout", [](const PopupData&) {
             if (BCAuthenticator::instance) BCAuthenticator::instance->LogOut();
         }},
        {"delete_game", [](const PopupData&) { DeleteOpenGame(); }},
        {"delete_this_game", [](const PopupData&) { DeleteOpenGame(); }},
        {"delete_all_games", [](const PopupData&) {
             if (GameManager::instance) GameManager::instance->DeleteMultipleGames();
         }},
        {"challenge_player", [](const PopupData& pop) { Invite(Text0(pop)); }},
        {"challenge_friend", [](const PopupData& pop) { Invite(Text0(pop)); }},
        {"yes_forfeit", [](const PopupData&) {
             if (PopupActionManager::instance) PopupActionManager::instance->Forfeit();
         }},
        {"delete_user", [](const PopupData&) {
             if (PopupActionManager::instance && PopupActionManager::instance->deleteUser)
                 PopupActionManager::instance->deleteUser();
         }},
        {"ok", [](const PopupData& pop) {
             if (pop.id == "forfeit_ok") BackView();
         }},
        {"accept", [](const PopupData& pop) { InviteAnswer("update/acceptInvite", pop); }},
        {"reject", [](const PopupData& pop) { InviteAnswer("update/rejectInvite", pop); }},
        {"rematch", [](const PopupData&) {
             if (GameManager::instance) Invite(GameManager::instance->thisGame.oppId.value_or(""));
         }},
        {"add_friend", [](const PopupData& pop) {
             BrainCloudInterface::CallCloudScript("create/addFriend", CloudScriptData{{"friendId", Text0(pop)}});
         }},
        {"remove_friend", [](const PopupData& pop) {
             // The friends list's own copy is dropped by its view when it exists.
             BrainCloudInterface::CallCloudScript("delete/removeFriend", CloudScriptData{{"friendId", Text0(pop)}});
         }},
        {"forfeit", [](const PopupData&) {
             if (!PopupManager::instance) return;
             PopupData data;
             data.id = "forfeit";
             data.headLine = TextOf("forfeit");
             data.content = TextOf("sure_forfeit");
             data.buttons = {TextOf("cancel"), TextOf("yes_forfeit")};
             data.delay = 0.5f;
             PopupManager::instance->OpenPop(data);
         }},
        {"start_league", [](const PopupData&) {
             const DataManager* dm = DataManager::instance;
             const std::int32_t division = dm && dm->thisUser ? dm->thisUser->division : 0;
             BrainCloudInterface::CallCloudScript("read/getLeagueGame",
                                                  CloudScriptData{{"playerId", OwnId()}, {"league", division}});
         }},
        {"reset_game", [](const PopupData& pop) {
             BoardViewController* view = BoardViewController::instance;
             if (!view) return;
             if (!pop.dataArray.empty()) view->GetFullGame();
             else view->ResetBoard();
         }},
        {"back", [](const PopupData&) { BackView(); }},
    };
    return rows;
}

}  // namespace

void PopupActionManager::ButtonAction(const std::string& action, const PopupData& thisPop) {
    bool matched = false;
    for (const Row& row : Rows()) {
        if (TextOf(row.key) != action) continue;
        row.action(thisPop);
        matched = true;
        break;
    }
    if (!matched) device::PlatformLog::Write("CLOSE POP");
    if (PopupManager::instance && PopupManager::instance->currentPop) PopupManager::instance->ClosePop();
}
