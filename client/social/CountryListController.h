#pragma once
// The country picker: a snapping list of the flags (DataManager::allFlags, two blank entries at
// each end); the flag at the snap point is the chosen country, and rows fade and shrink with
// their distance from it. Used by the player's settings.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <cstdint>

#include <string>

namespace ui {
class RecyclingListView;
class UIObject;
}  // namespace ui

class CountryListController : public ui::Component {
public:
    ui::RecyclingListView* listView = nullptr;
    std::string selectedCountry;

    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);
    // The index the list starts at for a country: two before its last flag, and the first
    // entry when no flag matches (or the country's flag is among the first two).
    static int StartIndex(const std::string& country);
    // Opacity and scale of a row this far from the snap point: 1 - |d| / 700 within 0.4 .. 1.
    static float Fade(float distance);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Routine MoveToPlayersCountry();
    std::uint64_t nearestListener_ = 0;
    bool subscribed_ = false;
};
