/*
 * Keeps a list of the enabled components and colours them from one stored preference. Enabling a
 * component adds it to the list and paints it at once; disabling takes it out. A scheme change
 * therefore reaches only what is enabled, and the rest catch up when they are next enabled.
 */
#include "client/shell/ColorChanger.h"

#include "client/time/AppStatics.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <algorithm>

std::vector<ColorChanger*>& ColorChanger::Subscribed() {
    static std::vector<ColorChanger*> subscribed;
    // The comma expression makes the list register with AppStatics once, on the first call.
    static const bool tracked = (AppStatics::Track(subscribed), true);
    (void)tracked;
    return subscribed;
}

bool ColorChanger::DarkScheme() {
    return device::Preferences::current && device::Preferences::current->GetInt("colorScheme") != 0;
}

void ColorChanger::OnEnable() {
    Subscribed().push_back(this);
    Paint();
}

void ColorChanger::OnDisable() { std::erase(Subscribed(), this); }

void ColorChanger::Paint() {
    const ui::Color colour = DarkScheme() ? darkColor : lightColor;
    ui::Image* paintImage = image;
    ui::Label* paintText = text;
    // The parts found here go into locals, so the fields stay empty and the lookup runs again at
    // each paint.
    if (!image && !text && !richText) {
        paintImage = object()->GetComponent<ui::Image>();
        paintText = object()->GetComponent<ui::Label>();
    }
    if (paintImage) paintImage->color = colour;
    if (paintText) paintText->color = colour;
    if (richText) richText->color = colour;
}

void ColorChanger::ColorModeChanged() {
    const auto changers = Subscribed();
    for (ColorChanger* changer : changers) changer->Paint();
}
