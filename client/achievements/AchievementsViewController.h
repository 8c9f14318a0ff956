#pragma once
// The achievements view ("AchievementsView"): the twelve achievements in their four groups, each
// with what earns it; the earned ones in their tier's colour, the others dimmed. Opened from the achievement icons of the lobby's header; redrawn at each opening.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

#include <array>
#include <string>

namespace ui {
class Image;
class Label;
}  // namespace ui

class AchievementsViewController : public ui::Component, public SingleInstance<AchievementsViewController> {
public:
    AchievementsViewController();
    ~AchievementsViewController() override;

    struct Cell {
        ui::Image* medal = nullptr;
        ui::Label* glyph = nullptr;
        ui::Label* text = nullptr;
    };
    std::array<Cell, 12> cells;  // in the order of the achievement table

    // The player holds it: the service lists it as awarded, or this run awarded it.
    static bool Earned(const std::string& name);
    void Redraw();

protected:
    void OnEnable() override;
};
