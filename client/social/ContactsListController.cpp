/*
 * Shows the contacts held by ContactsManager in a recycling list and keeps no copy of the whole
 * list. The count is read afresh on each refresh, and ItemFor fetches a contact when the view asks
 * for its row. ContactsManager calls Refresh before it opens the menu, and OnEnable does so as
 * well.
 */
#include "client/social/ContactsListController.h"

#include "client/social/ContactsManager.h"
#include "client/social/PlayerComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"

ContactsListController::ContactsListController() : SingleInstance(this) {}

ContactsListController::~ContactsListController() = default;

namespace {
// Counts as 0 without a ContactsManager, which also makes Refresh show the empty label.
int ContactCount() {
    return ContactsManager::instance ? static_cast<int>(ContactsManager::instance->allContacts.size()) : 0;
}
}  // namespace

void ContactsListController::Start() {
    if (listView && !listView->initialized())
        listView->InitListView(ContactCount(), [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
}

void ContactsListController::OnEnable() {
    if (listView && !listView->initialized()) Start();
    Refresh();
}

void ContactsListController::Refresh() {
    if (listView && listView->initialized()) {
        listView->SetListItemCount(ContactCount());
        listView->RefreshAllShownItem();
    }
    if (emptyText) emptyText->object()->SetActive(ContactCount() == 0);
}

ui::UIObject* ContactsListController::ItemFor(ui::RecyclingListView& list, int index) {
    if (!ContactsManager::instance || index < 0 || index >= ContactCount()) return nullptr;
    ui::UIObject* row = list.NewListViewItem("PlayerComponent");
    PlayerComponent* item = PlayerComponent::On(row);
    if (!item) return row;
    // The contact and the flag are set before InitializeFriend, which is called once the row's
    // data is complete.
    item->contactData = ContactsManager::instance->allContacts[static_cast<std::size_t>(index)];
    item->isFriend = true;
    item->InitializeFriend();
    return row;
}
