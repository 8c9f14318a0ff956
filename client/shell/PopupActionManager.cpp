#include "client/shell/PopupActionManager.h"

#include "client/account/BCAuthenticator.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/QB.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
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
    }
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows{
        {"try_again", [](const PopupData&) {}},
        {"logout", [](const PopupData&) {
             if (BCAuthenticator::instance) BCAuthenticator::instance->LogOut();
         }},
        {"ok", [](const PopupData& pop) {
             if (pop.id == "forfeit_ok") BackView();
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
        {"back", [](const PopupData&) { BackView(); }},
        {"delete_game", [](const PopupData&) { DeleteOpenGame(); }},
        {"delete_this_game", [](const PopupData&) { DeleteOpenGame(); }},
        {"reset_game", [](const PopupData& pop) {
             BoardViewController* view = BoardViewController::instance;
             if (!view) return;
             if (!pop.dataArray.empty()) view->GetFullGame();
             else view->ResetBoard();
         }},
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
