#pragma once
// Paints an image or a text in the light or the dark colour of the player's colour scheme
// (stored preference "colorScheme": 0 light, otherwise dark), when it becomes active and each
// time the scheme changes while it is active.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

#include <vector>

namespace ui {
class Image;
class Label;
}  // namespace ui

class ColorChanger : public ui::Component {
public:
    ui::Color lightColor = ui::Color::White();
    ui::Color darkColor = ui::Color::Black();
    // What it colours; when all are empty, the Image and Label on its own object.
    ui::Image* image = nullptr;
    ui::Label* text = nullptr;
    ui::Label* richText = nullptr;

    void Paint();
    // The colour-mode event: repaints every active ColorChanger.
    static void ColorModeChanged();
    static bool DarkScheme();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<ColorChanger*>& Subscribed();
};
