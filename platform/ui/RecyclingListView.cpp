/*
 * Scrolls a long vertical list while keeping row objects only for the indexes that overlap the
 * view. Row heights are learned as rows are built; the start positions and the content height are
 * derived from them whenever startsDirty_ is set. UpdateShown is the centre: it recycles rows that
 * left the view, asks the callback for the ones that entered, and repeats while heights change.
 * The callback can get its objects from NewListViewItem, which takes them from the pool that
 * Recycle fills. LateUpdate advances snapping, picks up resized rows and then calls UpdateShown.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

namespace ui {

void RecyclingListView::Awake() { EnsureSetup(); }

void RecyclingListView::EnsureSetup() {
    UIObject* self = object();
    if (!self) return;
    // scroll_ is a plain pointer that stays set after its object is destroyed, so scrollObject_
    // decides whether it may still be used.
    if (scroll_ && scrollObject_.Alive()) return;
    scroll_ = self->GetComponent<ScrollRect>();
    if (!scroll_) scroll_ = self->AddComponent<ScrollRect>();
    scrollObject_ = self;
    scroll_->vertical = true;
    scroll_->horizontal = false;
    self->clipChildren = true;
    if (!scroll_->content.Alive()) {
        UIObject* c = self->AddChild("Content");
        // Anchored along the top edge with the pivot on top: anchoredPosition.y is then the
        // distance scrolled down, and sizeDelta.y is the content height.
        c->rect.anchorMin = {0, 1};
        c->rect.anchorMax = {1, 1};
        c->rect.pivot = {0.5f, 1};
        c->rect.anchoredPosition = {0, 0};
        c->rect.sizeDelta = {0, 0};
        scroll_->content = c;
    }
}

ScrollRect* RecyclingListView::scrollRect() const { return scrollObject_.Alive() ? scroll_ : nullptr; }

UIObject* RecyclingListView::content() const {
    ScrollRect* s = scrollRect();
    return s ? s->content.Get() : nullptr;
}

// Starts over with a new callback. Known heights are discarded, but the pool and lastMeasured_
// survive, so old rows can be reused and the last height seen remains the estimate. A negative
// count gives an empty list.
void RecyclingListView::InitListView(int count, ItemCallback callback) {
    EnsureSetup();
    RecycleAll();
    callback_ = std::move(callback);
    sizes_.assign(static_cast<std::size_t>(std::max(0, count)), 0.0f);
    measured_.assign(sizes_.size(), false);
    startsDirty_ = true;
    reachedEnd_ = false;
    nearest_ = -1;
    SetOffset(0);
    UpdateShown();
}

// Hands out a pooled row of the template, or creates one. Pooled rows destroyed in the meantime
// are dropped along the way. A reused row is only reactivated, so the callback must set everything
// it shows. Returns null when there is no content object.
UIObject* RecyclingListView::NewListViewItem(std::string_view templateName) {
    EnsureSetup();
    UIObject* parent = content();
    if (!parent) return nullptr;
    auto pool = pool_.find(std::string(templateName));
    if (pool != pool_.end()) {
        while (!pool->second.empty()) {
            ObjectRef ref = pool->second.back();
            pool->second.pop_back();
            if (UIObject* reused = ref.Get()) {
                reused->SetActive(true);
                return reused;
            }
        }
    }
    UIObject* created = Templates::Instantiate(templateName, parent);
    // Lets UpdateShown find the pool a row belongs to when the callback returns it.
    if (created) templateOf_[created] = std::string(templateName);
    return created;
}

// Changes the count while keeping the heights already known. Rows that stay in range keep their
// objects and are not built again, which is why LoadMoreFinished refreshes them afterwards.
void RecyclingListView::SetListItemCount(int count, bool resetPosition) {
    EnsureSetup();
    count = std::max(0, count);
    sizes_.resize(static_cast<std::size_t>(count), 0.0f);
    measured_.resize(sizes_.size(), false);
    startsDirty_ = true;
    ForgetEmptyRows();
    std::vector<Item> keep;
    std::vector<ObjectRef> keepRefs;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].index < count) {
            keep.push_back(shown_[i]);
            keepRefs.push_back(shownRefs_[i]);
        } else {
            Recycle(shown_[i]);
        }
    }
    // Recycle looks rows up in shownRefs_, so both vectors are replaced only after the loop.
    shown_ = std::move(keep);
    shownRefs_ = std::move(keepRefs);
    if (count == 0 || nearest_ >= count) nearest_ = -1;
    // Allows onReachedEnd to be raised again for the new last row.
    reachedEnd_ = false;
    const float offset = resetPosition ? 0.0f : scrollOffset();
    RecomputeStarts();
    SetOffset(offset);
    UpdateShown();
}

void RecyclingListView::ForgetEmptyRows() {
    // A row that had nothing to show is asked again: its data may have changed.
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        if (measured_[i] && sizes_[i] == 0) {
            // Until it is built again the row counts with the estimated height, which pushes the
            // rows after it down.
            measured_[i] = false;
            startsDirty_ = true;
        }
    }
}

// Sends all shown rows to the pool, so that UpdateShown has to ask the callback for each visible
// index again. Heights above zero are kept, which holds the scroll position steady.
void RecyclingListView::RefreshAllShownItem() {
    ForgetEmptyRows();
    RecycleAll();
    UpdateShown();
}

void RecyclingListView::LoadMoreFinished(int newCount) {
    SetListItemCount(newCount);
    RefreshAllShownItem();
}

// Scrolls so that the row's top lies `offset` below the top of the view: a row starting at 900
// with offset 50 gives a scroll offset of 850, as far as the limits allow. The index is clamped
// into range.
void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
    EnsureSetup();
    if (sizes_.empty()) return;
    index = std::clamp(index, 0, itemCount() - 1);
    RecomputeStarts();
    if (ScrollRect* s = scrollRect()) s->StopMovement();
    snapping_ = false;
    snapSettled_ = false;
    SetOffset(starts_[static_cast<std::size_t>(index)] - offset);
    UpdateShown();
    // Rows built just now may have other heights than assumed: place once more.
    RecomputeStarts();
    SetOffset(starts_[static_cast<std::size_t>(index)] - offset);
    UpdateShown();
}

// Jumps to the target of the running snap, or to the row nearest the snap point when none is
// running.
void RecyclingListView::FinishSnapImmediately() {
    if (!snapEnabled || sizes_.empty()) return;
    const int index = snapping_ && snapIndex_ >= 0 ? snapIndex_ : NearestIndexByPosition();
    if (index < 0) return;
    if (ScrollRect* s = scrollRect()) s->StopMovement();
    SetOffset(SnapTargetFor(index));
    UpdateShown();
    // The state is final before the event, so a handler may move the list again without having its
    // changes overwritten here.
    snapping_ = false;
    snapSettled_ = true;
    snapIndex_ = index;
    if (const Item* item = ShownItemOfIndex(index)) onSnapFinished.Invoke(*this, *item);
}

const RecyclingListView::Item* RecyclingListView::ShownItemOfIndex(int index) const {
    for (const Item& item : shown_) {
        if (item.index == index) return &item;
    }
    return nullptr;
}

// Compares the distances stored in the shown rows, so UpdateDistances must have refreshed them. On
// a tie the earlier row in shown_ wins.
int RecyclingListView::NearestItemIndex() const {
    int best = -1;
    float bestDistance = 0;
    for (const Item& item : shown_) {
        const float d = std::fabs(item.distanceFromSnapPoint);
        if (best < 0 || d < bestDistance) {
            best = item.index;
            bestDistance = d;
        }
    }
    return best;
}

float RecyclingListView::scrollOffset() const {
    UIObject* c = content();
    return c ? c->rect.anchoredPosition.y : 0.0f;
}

float RecyclingListView::ViewHeight() const {
    UIObject* self = object();
    return self ? self->Size().y : 0.0f;
}

float RecyclingListView::MaxScrollOffset() const { return std::max(0.0f, total_ - ViewHeight()); }

float RecyclingListView::ItemStart(int index) const {
    if (index < 0 || index >= static_cast<int>(starts_.size())) return 0;
    return starts_[static_cast<std::size_t>(index)];
}

float RecyclingListView::ItemSize(int index) const {
    if (index < 0 || index >= itemCount()) return 0;
    return SizeOf(static_cast<std::size_t>(index));
}

// Height assumed for rows not measured yet: the last height seen, or the default before there is
// one.
float RecyclingListView::Estimate() const { return lastMeasured_ > 0 ? lastMeasured_ : defaultItemSize; }

float RecyclingListView::SizeOf(std::size_t index) const {
    return measured_[index] ? sizes_[index] : Estimate();
}

// With paddingTop 10, spacing 5 and heights 40, 0 and 60, the starts are 10, 50 and 55, and the
// total is 115 plus paddingBottom. As long as the spacing is not negative the starts never
// decrease, which the binary search in UpdateShown needs.
void RecyclingListView::RecomputeStarts() {
    if (!startsDirty_ && starts_.size() == sizes_.size()) return;
    starts_.resize(sizes_.size());
    float y = paddingTop;
    bool any = false;
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        // Spacing goes between rows that take room; an empty row takes none.
        const float size = SizeOf(i);
        if (any && size > 0) y += itemSpacing;
        starts_[i] = y;
        y += size;
        if (size > 0) any = true;
    }
    total_ = y + paddingBottom;
    startsDirty_ = false;
    if (UIObject* c = content()) c->rect.sizeDelta.y = total_;
}

void RecyclingListView::SetOffset(float offset) {
    UIObject* c = content();
    if (!c) return;
    RecomputeStarts();
    offset = std::clamp(offset, 0.0f, MaxScrollOffset());
    c->rect.anchoredPosition.y = offset;
    // Remembering the list's own moves lets StepSnap tell them from scrolling by the user.
    lastOffset_ = offset;
}

// The row may already be gone, so its address is only compared with the live references before it
// is used. For a destroyed row the template entry is erased, so that a later object at the same
// address does not inherit it. A row without a template name is only hidden.
void RecyclingListView::Recycle(const Item& item) {
    UIObject* obj = item.object;
    bool alive = false;
    for (const ObjectRef& ref : shownRefs_) {
        if (ref.Get() == obj) alive = true;
    }
    if (!alive || !UIObject::Alive(obj)) {
        templateOf_.erase(obj);
        return;
    }
    obj->SetActive(false);
    if (!item.templateName.empty()) pool_[item.templateName].push_back(obj);
}

void RecyclingListView::RecycleAll() {
    for (const Item& item : shown_) Recycle(item);
    shown_.clear();
    shownRefs_.clear();
}

void RecyclingListView::UpdateShown() {
    if (!callback_ || !content()) return;
    // Forget rows someone else destroyed.
    {
        std::vector<Item> live;
        std::vector<ObjectRef> refs;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            if (i < shownRefs_.size() && shownRefs_[i].Alive()) {
                live.push_back(shown_[i]);
                refs.push_back(shownRefs_[i]);
            }
        }
        shown_ = std::move(live);
        shownRefs_ = std::move(refs);
    }
    // Building rows can change heights, which moves the rows after them: settle in a few rounds.
    for (int round = 0; round < 4; ++round) {
        RecomputeStarts();
        const float top = scrollOffset();
        const float bottom = top + ViewHeight();
        std::vector<Item> keep;
        std::vector<ObjectRef> keepRefs;
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            const Item& item = shown_[i];
            const float start = ItemStart(item.index);
            // Both comparisons are strict: in a view from 100 to 500, a row spanning 60 to 100 is
            // recycled.
            const bool visible = item.index < itemCount() && start < bottom && start + ItemSize(item.index) > top;
            if (visible) {
                keep.push_back(item);
                keepRefs.push_back(shownRefs_[i]);
            } else {
                Recycle(item);
            }
        }
        shown_ = std::move(keep);
        shownRefs_ = std::move(keepRefs);

        bool changed = false;
        // Finds the first row starting below the top edge; the one before it may reach into the
        // view. With starts 10, 50, 55 and 200 and top 60, the search gives 3 and the loop begins
        // at 2. Above the first row the result is -1, raised to 0.
        const auto first = std::upper_bound(starts_.begin(), starts_.end(), top);
        int index = static_cast<int>(first - starts_.begin()) - 1;
        index = std::max(index, 0);
        for (; index < itemCount(); ++index) {
            const float start = starts_[static_cast<std::size_t>(index)];
            if (start >= bottom) break;
            if (start + SizeOf(static_cast<std::size_t>(index)) <= top) continue;
            if (ShownItemOfIndex(index)) continue;
            // A row known to be empty is not asked for again until ForgetEmptyRows clears its
            // mark.
            if (measured_[static_cast<std::size_t>(index)] && sizes_[static_cast<std::size_t>(index)] == 0) continue;
            UIObject* row = callback_(*this, index);
            float height = 0;
            if (row) {
                // Pinning the row to the content's top edge lets PlaceShown position it by its
                // start alone. It comes before the height is read, since vertically stretched
                // anchors would add the parent's height.
                row->rect.anchorMin.y = 1;
                row->rect.anchorMax.y = 1;
                row->rect.pivot.y = 1;
                height = std::max(0.0f, row->Size().y);
                Item item;
                item.index = index;
                item.object = row;
                auto t = templateOf_.find(row);
                if (t != templateOf_.end()) item.templateName = t->second;
                shown_.push_back(item);
                shownRefs_.push_back(row);
                if (height > 0 && height != lastMeasured_) {
                    lastMeasured_ = height;
                    startsDirty_ = true;  // rows not built yet are assumed this high now
                }
            }
            // A null row is recorded with height 0 and so takes no room. A first measurement marks
            // the starts dirty even if it equals the estimate, which leads to one more round.
            if (!measured_[static_cast<std::size_t>(index)] || sizes_[static_cast<std::size_t>(index)] != height) {
                changed = changed || SizeOf(static_cast<std::size_t>(index)) != height;
                sizes_[static_cast<std::size_t>(index)] = height;
                measured_[static_cast<std::size_t>(index)] = true;
                startsDirty_ = true;
            }
        }
        // Ends once a round has learned no new height. Otherwise SetOffset recomputes the starts
        // and clamps the offset to the new content height before the next round.
        if (!changed && !startsDirty_) break;
        SetOffset(scrollOffset());
    }
    std::sort(shown_.begin(), shown_.end(), [](const Item& a, const Item& b) { return a.index < b.index; });
    // Keep refs parallel to the sorted rows.
    shownRefs_.clear();
    for (const Item& item : shown_) shownRefs_.push_back(item.object);
    PlaceShown();
    UpdateDistances();
    if (!reachedEnd_ && itemCount() > 0 && ShownItemOfIndex(itemCount() - 1)) {
        // Set before the event, so a handler that refreshes the list does not raise it a second
        // time.
        reachedEnd_ = true;
        onReachedEnd.Invoke(*this);
    }
}

void RecyclingListView::PlaceShown() {
    for (const Item& item : shown_) {
        item.object->rect.anchoredPosition.y = -ItemStart(item.index);
    }
}

// Scroll offset that brings the row's pivot to the snap point. A row at 300 with height 100, a
// view of 400 and both fractions 0.5 give 350 - 200 = 150. Because of the clamp, rows near either
// end may stop short of the snap point.
float RecyclingListView::SnapTargetFor(int index) const {
    const float centre = ItemStart(index) + ItemSize(index) * itemSnapPivot;
    return std::clamp(centre - ViewHeight() * snapPoint, 0.0f, MaxScrollOffset());
}

void RecyclingListView::UpdateDistances() {
    const float snapAt = scrollOffset() + ViewHeight() * snapPoint;
    for (Item& item : shown_) {
        item.distanceFromSnapPoint = ItemStart(item.index) + ItemSize(item.index) * itemSnapPivot - snapAt;
    }
    const int nearest = NearestItemIndex();
    if (nearest != nearest_) {
        // Stored before the event, so a nested update with the same nearest row stays silent. With
        // no rows shown it becomes -1 and no event is raised.
        nearest_ = nearest;
        if (const Item* item = ShownItemOfIndex(nearest)) onSnapNearestChanged.Invoke(*this, *item);
    }
}

// Unlike NearestItemIndex this considers rows that are not built, using estimated heights where
// needed, and skips empty ones.
int RecyclingListView::NearestIndexByPosition() const {
    if (sizes_.empty()) return -1;
    const float snapAt = scrollOffset() + ViewHeight() * snapPoint;
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (ItemSize(i) <= 0) continue;
        const float d = std::fabs(ItemStart(i) + ItemSize(i) * itemSnapPivot - snapAt);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        // Past the snap point, later rows only lie farther away when itemSnapPivot is between 0
        // and 1, so the search can stop.
        if (ItemStart(i) > snapAt && best >= 0 && d > bestDistance) break;
    }
    return best;
}

// Waits until the list has been still for snapIdleSeconds, picks the nearest row, then eases
// towards it and settles. Any drag, fast movement or outside change of the offset cancels this and
// restarts the wait.
void RecyclingListView::StepSnap(float dt) {
    ScrollRect* s = scrollRect();
    if (!s || !snapEnabled || sizes_.empty()) return;
    const double now = engine::Time::time();
    const bool userMoved = std::fabs(scrollOffset() - lastOffset_) > 0.01f;
    if (s->dragging() || s->velocity().Length() > snapStartSpeed || userMoved) {
        snapping_ = false;
        snapSettled_ = false;
        idleSince_ = now;
        return;
    }
    if (snapSettled_) return;
    if (!snapping_) {
        if (now - idleSince_ < snapIdleSeconds) return;
        snapIndex_ = NearestIndexByPosition();
        if (snapIndex_ < 0) return;
        snapping_ = true;
        s->StopMovement();
    }
    // Computed anew on each step, because rows built on the way can change the heights.
    const float target = SnapTargetFor(snapIndex_);
    const float current = scrollOffset();
    // Covers a share of the remaining distance: with snapSpeed 10 and dt 0.02 that is a fifth, so
    // 100 left becomes 80, then 64. The cap at 1 prevents overshooting after a long frame.
    const float step = (target - current) * std::min(1.0f, dt * snapSpeed);
    // The steps keep shrinking, so the last half unit is jumped.
    if (std::fabs(target - current) < 0.5f) {
        FinishSnapImmediately();
        return;
    }
    SetOffset(current + step);
}

void RecyclingListView::LateUpdate() {
    if (!callback_) return;
    // Has to come before the SetOffset call below, which overwrites lastOffset_ and would hide the
    // user's scrolling.
    StepSnap(static_cast<float>(engine::Time::deltaTime()));
    // Rows that resized themselves since they were built (a fitted text) take their new height.
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        UIObject* row = shownRefs_[i].Get();
        if (!row) continue;
        const float height = std::max(0.0f, row->Size().y);
        if (height != SizeOf(static_cast<std::size_t>(shown_[i].index))) {
            sizes_[static_cast<std::size_t>(shown_[i].index)] = height;
            startsDirty_ = true;
        }
    }
    // Recomputes the starts and pulls the offset back into range if the content became shorter.
    if (startsDirty_) SetOffset(scrollOffset());
    UpdateShown();
    lastOffset_ = scrollOffset();
}

// Drops the bookkeeping only; the row objects themselves are not touched here.
void RecyclingListView::OnDestroy() {
    shown_.clear();
    shownRefs_.clear();
    pool_.clear();
    templateOf_.clear();
}

}  // namespace ui
