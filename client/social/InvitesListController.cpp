/*
 * Shows the invitations held in DataManager::invitesList and redraws them when the answer to an
 * accept or reject comes back. No copy of the list is kept: both the row count and the row
 * contents are read from DataManager when they are needed, through InviteCount and ItemFor. The
 * reply handlers are subscribed from OnEnable to OnDisable, and both lead to AnswerArrived, which
 * ends in Refresh.
 */
#include "client/social/InvitesListController.h"

#include "client/backend/DataManager.h"
#include "client/backend/InvitesHandler.h"
#include "client/social/InvitesComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"

InvitesListController::InvitesListController() : SingleInstance(this) {}

InvitesListController::~InvitesListController() = default;

namespace {
int InviteCount() { return DataManager::instance ? static_cast<int>(DataManager::instance->invitesList.size()) : 0; }
}  // namespace

void InvitesListController::OnEnable() {
    if (listView) {
        if (hasInitialized) {
            Refresh();
        } else {
            // The list view is set up on the first enable only; later ones go through Refresh,
            // which gives it the new count.
            listView->InitListView(InviteCount(), [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
            hasInitialized = true;
            if (emptyText) emptyText->object()->SetActive(InviteCount() == 0);
        }
    }
    createdToken_ = InvitesHandler::onCreatedInviteResponse.Subscribe([](std::string_view, const ResponseData&) {});
    acceptToken_ = InvitesHandler::onAcceptInviteResponse.Subscribe(
        [this](std::string_view, const ResponseData& d) { AnswerArrived(d, true); });
    rejectToken_ = InvitesHandler::onRejectInviteResponse.Subscribe(
        [this](std::string_view, const ResponseData& d) { AnswerArrived(d, false); });
}

// The accept and reject handlers capture a bare this, so they have to be taken off with the tokens
// from OnEnable before the controller goes away.
void InvitesListController::OnDisable() {
    InvitesHandler::onCreatedInviteResponse.Unsubscribe(createdToken_);
    InvitesHandler::onAcceptInviteResponse.Unsubscribe(acceptToken_);
    InvitesHandler::onRejectInviteResponse.Unsubscribe(rejectToken_);
}

void InvitesListController::Refresh() {
    // A list view that is not set up yet is passed over, but the empty text below is still brought
    // up to date.
    if (listView && listView->initialized()) {
        listView->SetListItemCount(InviteCount());
        listView->RefreshAllShownItem();
    }
    if (emptyText) emptyText->object()->SetActive(InviteCount() == 0);
}

ui::UIObject* InvitesListController::ItemFor(ui::RecyclingListView& list, int index) {
    const DataManager* dm = DataManager::instance;
    // The index is checked against the list as it is now, which may be shorter than the count last
    // given to the view.
    if (!dm || index < 0 || index >= static_cast<int>(dm->invitesList.size())) return nullptr;
    ui::UIObject* row = list.NewListViewItem("InvitesComponent");
    InvitesComponent* item = InvitesComponent::On(row);
    if (!item) return row;
    item->SetInvite(dm->invitesList[static_cast<std::size_t>(index)], dm->thisUser ? dm->thisUser->userId : "");
    return row;
}

void InvitesListController::AnswerArrived(const ResponseData& data, bool accepted) {
    // A failed answer leaves everything as it was, including currInvite.
    if (data.hasErrors) return;
    if (DataManager::instance) DataManager::instance->currInvite.reset();
    if (refreshInvitesBadge) refreshInvitesBadge();
    Refresh();
    if (accepted && refreshGamesList) refreshGamesList();
}
