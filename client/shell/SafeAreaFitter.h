#pragma once
// Keeps the top-level panel inside the device's safe area (no content under notches or system
// bars): its anchors are the safe-area rectangle divided by the screen size.

#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"

class SafeAreaFitter : public ui::Component {
public:
    // Applies the safe area again, but only if it changed since it was last applied.
    void Refresh();

protected:
    void OnEnable() override;
    void Update() override { Refresh(); }

private:
    void Apply();

    ui::Rect applied_{};
    ui::Vec2 screen_{};
    bool hasApplied_ = false;
};
