/*
 * Sends the typed name to the player search and lists the players found. SearchPlayers only starts
 * the call; the result comes in through the handler subscribed in OnEnable, which replaces
 * allFriends and calls Refresh, and the list view then fetches its rows from ItemFor. Each enable
 * starts over with no hits and searched_ false, so an earlier result is not shown again.
 */
#include "client/social/SearchListController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/social/PlayerComponent.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"
#include "platform/ui/Utf8.h"

#include <any>

SearchListController::SearchListController() : SingleInstance(this) {}

SearchListController::~SearchListController() = default;

// Blanks are trimmed before the length is checked: " Al " becomes "Al", has two characters and
// gives "", while "Ann" is returned. A text over kMaxQueryBytes is refused, not shortened.
std::string SearchListController::Query(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    if (typed.size() > kMaxQueryBytes || ui::utf8::CountCodePoints(typed) <= 2) return "";
    return std::string(typed);
}

void SearchListController::Start() {
    if (listView && !listView->initialized())
        listView->InitListView(static_cast<int>(allFriends.size()),
                               [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
}

void SearchListController::OnEnable() {
    // Refresh hands over the count only to an initialized list view, so the view is set up first.
    // Start makes the same check, so whichever runs second leaves the view alone.
    if (listView && !listView->initialized()) Start();
    allFriends.clear();
    searched_ = false;
    Refresh();
    searchToken_ = SearchPlayersListHandler::onSearchPlayersResponse.Subscribe(
        [this](std::string_view, const ResponseData& d) {
            // A failed or empty reply keeps the hits and the texts that are on screen.
            if (d.hasErrors || d.dataArray.empty()) return;
            // The pointer form of any_cast gives null for a different type instead of throwing;
            // allFriends then stays as it is.
            if (const auto* list = std::any_cast<std::vector<SearchData>>(&d.dataArray[0])) allFriends = *list;
            searched_ = true;
            Refresh();
        });
}

void SearchListController::OnDisable() {
    if (searchField) searchField->SetText("");
    SearchPlayersListHandler::onSearchPlayersResponse.Unsubscribe(searchToken_);
}

void SearchListController::SearchPlayers() {
    if (!searchField) return;
    const std::string q = Query(searchField->text());
    if (q.empty()) return;
    BrainCloudInterface::CallCloudScript("read/searchPlayers", CloudScriptData{{"q", q}});
}

void SearchListController::Refresh() {
    if (listView && listView->initialized()) {
        listView->SetListItemCount(static_cast<int>(allFriends.size()));
        listView->RefreshAllShownItem();
    }
    ShowState();
}

void SearchListController::ShowState() {
    // At most one of the two texts shows: the hint before a search, the empty text after one
    // without hits, and neither while there are hits.
    if (emptyText) emptyText->object()->SetActive(searched_ && allFriends.empty());
    if (hintText) hintText->object()->SetActive(!searched_ && allFriends.empty());
}

ui::UIObject* SearchListController::ItemFor(ui::RecyclingListView& list, int index) {
    if (index < 0 || index >= static_cast<int>(allFriends.size())) return nullptr;
    ui::UIObject* row = list.NewListViewItem("PlayerComponent");
    PlayerComponent* item = PlayerComponent::On(row);
    if (!item) return row;
    item->searchData = allFriends[static_cast<std::size_t>(index)];
    // InitializeFriend looks at contactData and isFriend before searchData, so a leftover value in
    // either would win over the hit.
    item->contactData.reset();
    item->isFriend = false;
    item->InitializeFriend();
    return row;
}
