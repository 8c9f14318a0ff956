#pragma once
// The helpers the parts of BoardViewController share (BoardViewController.cpp: loading and
// layout; BoardViewControllerReplay.cpp: the replay of the opponent's move and the turn-taken
// popup; BoardViewControllerUnlock.cpp: unlocking the tiles and the lay's faults;
// BoardViewControllerEnd.cpp: the end of a match). Only those files include it.

#include "client/backend/DataManager.h"
#include "client/game/TileController.h"
#include "client/game/TileDragController.h"
#include "client/shell/AppManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "core/MatchCodes.h"
#include "core/Tiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIObject.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace board_view {

using TileParts = core::PlacedTile;

// "place,colour,number[,id]" through core's reader (board places cover the rack's); a text it
// refuses reads as an empty tile, as before.
inline TileParts Split(const std::string& text) {
    return core::TryParsePlacedTile(text, core::PlaceKind::Board).value_or(TileParts{});
}

inline std::string Str(const core::OptString& value) { return value.value_or(""); }

inline void SetPressable(ui::Button* button, bool pressable) {
    if (button) button->interactable = pressable;
}

inline void SetTouchable(ui::UIObject* tile, bool touchable) {
    auto* group = tile->GetComponent<ui::CanvasGroup>();
    if (!group) group = tile->AddComponent<ui::CanvasGroup>();
    group->blocksRaycasts = touchable;
}

inline void SetInactive(TileController* tile, bool inactive) {
    auto* drag = tile->object()->GetComponent<TileDragController>();
    if (!drag) drag = tile->object()->AddComponent<TileDragController>();
    drag->isInactive = inactive;
}

inline bool IsGameState(const std::string& status) {
    const AppManager* app = AppManager::instance;
    if (!app) return core::ShowsAsEnded(status);
    return std::find(app->gameStates.begin(), app->gameStates.end(), status) != app->gameStates.end();
}

inline std::string Fill2(std::string_view key, const std::string& name, const std::string& points) {
    return text::Fill(text::Fill(LanguageManager::TEXT[key], text::kUserName, name), text::kPoints, points);
}

inline bool IsAdmin() {
    const DataManager* dm = DataManager::instance;
    return dm && dm->thisUser && dm->thisUser->sysAdmin;
}

}  // namespace board_view
