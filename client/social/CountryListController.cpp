/*
 * Runs a snapping country list over DataManager's flags. Enabling it presets the choice from the
 * player's profile, then a routine moves the panel there after a short wait. From then on the snap
 * event copies the code of the nearest row into selectedCountry, while LateUpdate fades and scales
 * the visible rows by their distance.
 */
#include "client/social/CountryListController.h"

#include "client/backend/DataManager.h"
#include "client/social/CountryItemComponent.h"
#include "client/time/Utilities.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <cmath>

namespace {
int FlagCount() { return DataManager::instance ? static_cast<int>(DataManager::instance->allFlags.size()) : 0; }
}  // namespace

// A row 140 away gets 0.8 and one 350 away gets 0.5; from 420 on it stays at 0.4. The sign of the
// distance does not matter.
float CountryListController::Fade(float distance) {
    return std::clamp(1.0f - std::fabs(distance) / 700.0f, 0.4f, 1.0f);
}

// The search does not stop at a match, so the last of several equal names counts. "de" is raised
// to "DE"; found at index 7, it gives 5. Without a match last stays -1, and max turns -3 into 0.
int CountryListController::StartIndex(const std::string& country) {
    const DataManager* dm = DataManager::instance;
    if (!dm || country.empty()) return 0;
    const std::string code = Utilities::ToUpper(country);
    int last = -1;
    for (int i = 0; i < static_cast<int>(dm->allFlags.size()); ++i) {
        const auto& entry = dm->allFlags[static_cast<std::size_t>(i)];
        if (entry && entry->name == code) last = i;
    }
    return std::max(0, last - 2);
}

void CountryListController::Start() {
    if (listView && !listView->initialized())
        listView->InitListView(FlagCount(), [this](ui::RecyclingListView& l, int i) { return ItemFor(l, i); });
}

ui::UIObject* CountryListController::ItemFor(ui::RecyclingListView& list, int index) {
    const DataManager* dm = DataManager::instance;
    if (!dm || index < 0 || index >= FlagCount()) return nullptr;
    const auto& entry = dm->allFlags[static_cast<std::size_t>(index)];
    if (!entry) return nullptr;
    ui::UIObject* row = list.NewListViewItem("CountryItem");
    if (auto* item = CountryItemComponent::On(row)) item->SetFlag(*entry);
    return row;
}

void CountryListController::OnEnable() {
    if (listView && !listView->initialized()) Start();
    // The flag keeps a second enable from adding another listener; OnDisable removes the listener
    // and clears the flag.
    if (listView && !subscribed_) {
        nearestListener_ = listView->onSnapNearestChanged.AddListener(
            [this](ui::RecyclingListView& list, const ui::RecyclingListView::Item& item) {
                // Ignores an item that is no longer among the shown rows or has lost its object.
                if (!list.ShownItemOfIndex(item.index) || !item.object) return;
                // The choice is read from the row's label, so a blank row at the snap point makes
                // it empty.
                if (auto* country = item.object->GetComponent<CountryItemComponent>())
                    if (country->flagName) selectedCountry = country->flagName->text;
            });
        subscribed_ = true;
    }
    const DataManager* dm = DataManager::instance;
    // Holds the profile's country until a snap event replaces it.
    selectedCountry = dm && dm->thisUser ? Utilities::ToUpper(dm->thisUser->country) : "";
    StartRoutine(MoveToPlayersCountry());
}

// listView and the user are read after the wait, so the routine uses their state at that moment.
engine::Routine CountryListController::MoveToPlayersCountry() {
    co_await engine::Wait(0.1);
    const DataManager* dm = DataManager::instance;
    if (!listView) co_return;
    listView->MovePanelToItemIndex(StartIndex(dm && dm->thisUser ? dm->thisUser->country : ""));
    // Completes the snap at once, straight after the move.
    listView->FinishSnapImmediately();
}

void CountryListController::OnDisable() {
    if (listView && subscribed_) listView->onSnapNearestChanged.RemoveListener(nearestListener_);
    subscribed_ = false;
}

// Runs on each late update because distances change while the list scrolls. A row gets its
// CanvasGroup the first time it is seen without one and keeps it for later passes.
void CountryListController::LateUpdate() {
    if (!listView) return;
    for (const auto& item : listView->ShownItems()) {
        if (!item.object) continue;
        const float f = Fade(item.distanceFromSnapPoint);
        auto* group = item.object->GetComponent<ui::CanvasGroup>();
        if (!group) group = item.object->AddComponent<ui::CanvasGroup>();
        group->alpha = f;
        item.object->rect.localScale = {f, f};
    }
}
