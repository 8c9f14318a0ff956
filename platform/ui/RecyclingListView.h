#pragma once
// A vertical list of many rows that creates only the rows it shows. The owner says how many
// items there are and gives a callback that returns the row for an index; the callback takes
// a row from NewListViewItem(templateName), which reuses a row of that template that has
// scrolled out of sight (or builds one from the named template), and fills it. Rows may differ
// in height: a row's height is read from its rect after the callback.
//
// Scrolling is a ScrollRect on the same object (added if missing) over a content object
// anchored to the top. With snapping on, the list comes to rest with the nearest row's centre
// on the snap point and reports the nearest row as it changes.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/ObjectRef.h"

namespace ui {

class ScrollRect;
class UIObject;

class RecyclingListView : public Component {
public:
    struct Item {
        int index = -1;
        UIObject* object = nullptr;
        std::string templateName;
        // Row centre minus snap point, along the list: positive when the row lies below it.
        float distanceFromSnapPoint = 0;
    };
    using ItemCallback = std::function<UIObject*(RecyclingListView& list, int index)>;

    float defaultItemSize = 100;  // height assumed for rows not built yet
    float itemSpacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    bool snapEnabled = false;
    float snapPoint = 0.5f;        // in the viewport, 0 top .. 1 bottom
    float itemSnapPivot = 0.5f;    // in a row, 0 top .. 1 bottom
    float snapSpeed = 12;          // approach rate per second
    float snapStartSpeed = 60;     // snapping starts below this scroll speed (units/s)
    float snapIdleSeconds = 0.12f; // and after the list has been left alone this long

    Event<RecyclingListView&, const Item&> onSnapNearestChanged;
    Event<RecyclingListView&, const Item&> onSnapFinished;
    // The last row came into view: time to fetch more (answer with LoadMoreFinished).
    Event<RecyclingListView&> onReachedEnd;

    void InitListView(int itemCount, ItemCallback callback);
    // For the item callback: a row of the named template, reused or new; null for an
    // unknown template.
    UIObject* NewListViewItem(std::string_view templateName);
    // Keeps the scroll position (clamped to the new length).
    void SetListItemCount(int count, bool resetPosition = false);
    // Asks the callback again for every shown row.
    void RefreshAllShownItem();
    // The new item count after more data arrived: set it and refresh.
    void LoadMoreFinished(int newCount);
    // Scrolls so that row `index` starts `offset` units below the viewport's top (as far as
    // the list can scroll).
    void MovePanelToItemIndex(int index, float offset = 0);
    // Ends a running (or due) snap right now at its target.
    void FinishSnapImmediately();

    int itemCount() const { return static_cast<int>(sizes_.size()); }
    bool initialized() const { return static_cast<bool>(callback_); }
    const std::vector<Item>& ShownItems() const { return shown_; }
    const Item* ShownItemOfIndex(int index) const;
    // Index of the shown row nearest to the snap point, -1 when none is shown.
    int NearestItemIndex() const;
    bool snapping() const { return snapping_; }
    // Scroll offset: 0 with the list's top at the viewport's top.
    float scrollOffset() const;
    float MaxScrollOffset() const;
    float ItemStart(int index) const;  // from the content's top
    float ItemSize(int index) const;
    ScrollRect* scrollRect() const;
    UIObject* content() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EnsureSetup();
    void UpdateShown();
    void PlaceShown();
    void Recycle(const Item& item);
    void RecycleAll();
    void RecomputeStarts();
    void SetOffset(float offset);
    float ViewHeight() const;
    float SnapTargetFor(int index) const;
    void UpdateDistances();
    void StepSnap(float dt);
    int NearestIndexByPosition() const;
    float Estimate() const;
    void ForgetEmptyRows();
    float SizeOf(std::size_t index) const;

    ItemCallback callback_;
    ObjectRef scrollObject_;
    ScrollRect* scroll_ = nullptr;
    std::vector<float> sizes_;
    std::vector<bool> measured_;
    std::vector<float> starts_;
    float total_ = 0;
    bool startsDirty_ = true;
    float lastMeasured_ = 0;
    std::vector<Item> shown_;
    std::vector<ObjectRef> shownRefs_;
    std::unordered_map<std::string, std::vector<ObjectRef>> pool_;
    std::unordered_map<const UIObject*, std::string> templateOf_;
    int nearest_ = -1;
    bool reachedEnd_ = false;
    bool snapping_ = false;
    bool snapSettled_ = false;
    int snapIndex_ = -1;
    float lastOffset_ = 0;
    double idleSince_ = 0;
};

}  // namespace ui
