#include "client/leaderboards/LeaderboardListController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/DataManager.h"
#include "client/backend/GetLeaderboardHandler.h"
#include "client/leaderboards/LeaderboardComponent.h"
#include "client/leaderboards/LeaderboardListSpinner.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Palette.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <any>

const char* const LeaderboardListController::kBoards[4] = {"yearRank", "monthRank", "weekRank", "dayRank"};

LeaderboardListController::LeaderboardListController() : SingleInstance(this) {}

LeaderboardListController::~LeaderboardListController() = default;

int LeaderboardListController::TabOf(const std::string& board) {
    for (int i = 0; i < 4; ++i)
        if (board == kBoards[i]) return i;
    return 0;
}

std::string LeaderboardListController::UserId() const {
    const DataManager* data = DataManager::instance;
    return data && data->thisUser ? data->thisUser->userId : std::string();
}

void LeaderboardListController::OnEnable() {
    const bool dark = ColorChanger::DarkScheme();
    buttonDimmed = dark ? palette::raised.dark : palette::raised.light;
    buttonActive = smallButtonActive = StyleManager::Hex(0x3E7BFA);
    textDimmed = dark ? palette::secondaryText.dark : palette::secondaryText.light;
    textActive = StyleManager::Hex(0xFFFFFF);
    allPlayers.clear();
    if (list) {
        if (!list->initialized()) {
            list->InitListView(0, [this](ui::RecyclingListView& l, int index) -> ui::UIObject* {
                if (index < 0 || index >= static_cast<int>(allPlayers.size())) return nullptr;
                ui::UIObject* row = l.NewListViewItem("LeaderboardComponent");
                if (!row) return nullptr;
                if (auto* item = row->GetComponent<LeaderboardComponent>())
                    item->SetData(allPlayers[static_cast<std::size_t>(index)], UserId());
                return row;
            });
        }
        list->SetListItemCount(0, true);
        list->RefreshAllShownItem();
    }
    if (emptyNote) emptyNote->SetActive(false);
    if (!token_)
        token_ = GetLeaderboardHandler::onGetLeaderboardResponse.Subscribe(
            [this](std::string_view, const ResponseData& r) { OnLeaderboardResponse(r); });
    isInitial = true;
    if (currBoard.empty()) currBoard = kBoards[0];
    GetLeaderboard(currBoard);
}

void LeaderboardListController::OnDisable() {
    GetLeaderboardHandler::onGetLeaderboardResponse.Unsubscribe(token_);
    token_ = 0;
    if (leaderboardListSpinner) leaderboardListSpinner->OpenSpinner(false);
}

void LeaderboardListController::ColourButtons(const std::string& whatBoard) {
    const int active = TabOf(whatBoard);
    auto paint = [](ui::UIObject* button, ui::Color fill, ui::Color text) {
        if (!button) return;
        if (auto* image = button->GetComponent<ui::Image>()) image->color = fill;
        if (auto* label = button->GetComponentInChildren<ui::Label>()) label->color = text;
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i < 4) {
            const bool on = static_cast<int>(i) == active;
            paint(buttons[i], on ? buttonActive : buttonDimmed, on ? textActive : textDimmed);
        } else {
            const bool on = i == 4 ? !isPersonal : isPersonal;
            paint(buttons[i], on ? smallButtonActive : buttonDimmed, on ? textActive : textDimmed);
        }
    }
}

void LeaderboardListController::GetLeaderboard(const std::string& whatBoard) {
    ColourButtons(whatBoard);
    if (isInitial || whatBoard != currBoard) {
        currBoard = whatBoard;
        isInitial = false;
        BrainCloudInterface::CallCloudScript("read/getLeaderboard", CloudScriptData{{"leaderboardId", currBoard}});
        if (leaderboardListSpinner) leaderboardListSpinner->OpenSpinner(true);
        return;
    }
    allPlayers = isPersonal ? personal : top100;
    Rebuild();
}

void LeaderboardListController::BoardType(bool isPersonalReturn) {
    isPersonal = isPersonalReturn;
    GetLeaderboard(currBoard);
}

void LeaderboardListController::ShowConnectionPopup() {
    if (!PopupManager::Required()) return;
    auto& T = LanguageManager::TEXT;
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.id = "LeaderboardError";
    pop.headLine = T["connection_error"];
    pop.content = T["connection_error_sub"];
    pop.buttons = {T["ok"]};
    pop.delay = 0.1f;
    PopupManager::instance->OpenPop(pop);
}

void LeaderboardListController::OnLeaderboardResponse(const ResponseData& response) {
    const auto& array = response.dataArray;
    // A reply names the board its request asked for; one for a board the player has left is
    // dropped (the request of the board on screen is still on its way).
    const std::string* board = array.size() > 4 ? std::any_cast<std::string>(&array[4]) : nullptr;
    if (board && !board->empty() && *board != currBoard) {
        QB::Log("LEADERBOARD", "dropped a late reply for " + *board);
        return;
    }
    if (leaderboardListSpinner) leaderboardListSpinner->OpenSpinner(false);
    if (response.hasErrors) {
        ShowConnectionPopup();
        return;
    }
    if (array.size() < 4) return;
    const auto* top = std::any_cast<std::vector<LeaderboardData>>(&array[0]);
    const auto* around = std::any_cast<std::vector<LeaderboardData>>(&array[1]);
    const auto* score = std::any_cast<std::int32_t>(&array[2]);
    const auto* rank = std::any_cast<std::int32_t>(&array[3]);
    if (!top || !around || !score || !rank) return;
    top100 = *top;
    personal = *around;
    allPlayers = isPersonal ? personal : top100;
    FillPlayerRow(*score, *rank);
    Rebuild();
}

void LeaderboardListController::FillPlayerRow(std::int32_t score, std::int32_t rank) {
    if (!playerComponent) return;
    const DataManager* data = DataManager::instance;
    LeaderboardData own;
    if (data && data->thisUser) {
        own.playerId = data->thisUser->userId;
        own.name = data->thisUser->userName;
        if (!data->thisUser->country.empty()) own.country = data->thisUser->country;
    }
    own.rank = rank;
    own.score = score;
    playerComponent->SetData(own, own.playerId);
    if (rank <= 0) {
        if (playerComponent->rank) playerComponent->rank->text = "---";
        if (playerComponent->score) playerComponent->score->text = "---";
    }
}

int LeaderboardListController::JumpIndex() const {
    if (!isPersonal) return 0;
    const std::string me = UserId();
    int found = 0;
    for (std::size_t i = 0; i < allPlayers.size(); ++i)
        if (!me.empty() && allPlayers[i].playerId == me) found = static_cast<int>(i);
    return found;
}

void LeaderboardListController::Rebuild() {
    if (emptyNote) emptyNote->SetActive(allPlayers.empty());
    if (!list) return;
    list->SetListItemCount(static_cast<int>(allPlayers.size()));
    list->RefreshAllShownItem();
    ui::ComponentRef<LeaderboardListController> self(this);
    ui::CancelInvoke(jump_);
    jump_ = ui::Invoke(object(), jumpDelay, [self] {
        LeaderboardListController* c = self.Get();
        if (!c || !c->list || c->allPlayers.empty()) return;
        c->list->MovePanelToItemIndex(c->JumpIndex());
    });
}
