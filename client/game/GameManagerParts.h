#pragma once
// The helpers the parts of GameManager share (GameManager.cpp: the turn controller's life, the
// play and its sending, the board error, the deletions; GameManagerPassSwap.cpp: the pass and
// the exchange; GameManagerTurnResult.cpp: the turn's result). Only those files include it.

#include "core/Tiles.h"
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace game_manager {

using TileParts = core::Tile;

inline int ToInt(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : static_cast<int>(value);
}

// A bag string "colour,number,id" through core's reader; a text it refuses reads as an empty tile.
inline TileParts SplitBag(const std::string& text) { return core::TryParseBagTile(text).value_or(TileParts{}); }

inline std::string JsonText(const std::string& value) { return nlohmann::json(value).dump(); }

inline std::string Str(const core::OptString& value) { return value.value_or(""); }

inline void SetPressable(ui::Button* button, bool pressable) {
    if (button) button->interactable = pressable;
}

}  // namespace game_manager
