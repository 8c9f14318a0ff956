/*
 * Keeps the player's friends in allFriends and shows them in a recycling list. Enabling the list
 * sends the request and subscribes to the reply, which replaces allFriends and refreshes the view.
 * The static commands can be called without an open list: adding reports its outcome in a popup,
 * while removing also drops the entry from the local list if an instance exists.
 */
#include "client/social/FriendsListController.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/CloudScriptData.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/social/PlayerComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"

#include <any>

FriendsListController::FriendsListController() : SingleInstance(this) {}

FriendsListController::~FriendsListController() = default;

void FriendsListController::Start() {
    if (listView && !listView->initialized())
        listView->InitListView(static_cast<int>(allFriends.size()),
                               [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
}

void FriendsListController::OnEnable() {
    if (listView && !listView->initialized()) Start();
    BrainCloudInterface::CallCloudScript("read/getFriendsList", CloudScriptData{{"friendPlatform", std::string("All")}});
    friendsToken_ = GetFriendsListHandler::onGetFriendsResponse.Subscribe([this](std::string_view, const ResponseData& d) {
        // A failed or empty reply returns before Refresh, so the earlier friends stay and the
        // empty label stays hidden.
        if (d.hasErrors || d.dataArray.empty()) return;
        // The pointer form of any_cast gives null for another type instead of throwing, in which
        // case the old list is kept and merely redrawn.
        if (const auto* list = std::any_cast<std::vector<FriendData>>(&d.dataArray[0])) allFriends = *list;
        Refresh();
    });
    if (emptyText) emptyText->object()->SetActive(false);  // until the reply says
}

// Ends the subscription made in OnEnable, so that enabling again does not leave two handlers.
void FriendsListController::OnDisable() { GetFriendsListHandler::onGetFriendsResponse.Unsubscribe(friendsToken_); }

void FriendsListController::Refresh() {
    if (listView && listView->initialized()) {
        listView->SetListItemCount(static_cast<int>(allFriends.size()));
        listView->RefreshAllShownItem();
    }
    if (emptyText) emptyText->object()->SetActive(allFriends.empty());
}

ui::UIObject* FriendsListController::ItemFor(ui::RecyclingListView& list, int index) {
    if (index < 0 || index >= static_cast<int>(allFriends.size())) return nullptr;
    ui::UIObject* row = list.NewListViewItem("PlayerComponent");
    PlayerComponent* item = PlayerComponent::On(row);
    if (!item) return row;
    item->friendData = allFriends[static_cast<std::size_t>(index)];
    // Clears any contact left on a reused row, since the same component also serves the contacts
    // list; this has to happen before InitializeFriend.
    item->contactData.reset();
    item->isFriend = true;
    item->InitializeFriend();
    return row;
}

namespace {

// Shared by both outcomes of AddFriend; the id tells the popups apart, and the two keys choose
// their texts.
void FriendPopup(const std::string& id, const std::string& headKey, const std::string& textKey) {
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = id;
    pop.headLine = TextOf(headKey);
    pop.content = TextOf(textKey);
    pop.buttons = {TextOf("ok")};
    pop.delay = 0.5f;
    PopupManager::instance->OpenPop(pop);
}

}  // namespace

// The local list is not touched here; a new friend appears with the next fetched list.
void FriendsListController::AddFriend(const std::string& friendId) {
    BrainCloudInterface::CallCloudScript("create/addFriend", CloudScriptData{{"friendId", friendId}}, [](bool ok) {
        if (ok) FriendPopup("FriendAdded", "friend_added", "friend_added_text");
        else FriendPopup("FriendNotAdded", "friend_not_added", "friend_not_added_text");
    });
}

// The row goes at once, without waiting for the service's answer. The request is sent even if no
// list instance exists.
void FriendsListController::RemoveFriend(const std::string& friendId) {
    BrainCloudInterface::CallCloudScript("delete/removeFriend", CloudScriptData{{"friendId", friendId}});
    FriendsListController* self = instance;
    if (!self) return;
    auto& list = self->allFriends;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->profileId != friendId) continue;
        // A reverse iterator's base() lies one element further on, so the step by next is needed
        // to hit the match. In a list of three with the match at index 1, it.base() is index 2 and
        // next(it).base() is index 1. The break matters because erase invalidates the iterator.
        list.erase(std::next(it).base());
        break;
    }
    self->Refresh();
}
