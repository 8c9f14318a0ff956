/*
 * Fits the object's anchors to the safe area when it is enabled, then compares each frame and
 * reapplies only after a change.
 */
#include "client/shell/SafeAreaFitter.h"

#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

void SafeAreaFitter::OnEnable() { Apply(); }

void SafeAreaFitter::Refresh() {
    const ui::Scene* scene = object()->scene();
    const ui::Vec2 screen{static_cast<float>(scene->screenWidth()), static_cast<float>(scene->screenHeight())};
    if (hasApplied_ && scene->safeArea() == applied_ && screen == screen_) return;
    Apply();
}

void SafeAreaFitter::Apply() {
    const ui::Scene* scene = object()->scene();
    const ui::Vec2 screen{static_cast<float>(scene->screenWidth()), static_cast<float>(scene->screenHeight())};
    // Avoids dividing by zero. Nothing is recorded, so a later Refresh tries again.
    if (screen.x <= 0 || screen.y <= 0) return;
    const ui::Rect safe = scene->safeArea();
    auto& rect = object()->rect;
    // On a 1000 by 2000 screen, a safe area from (0, 100) to (1000, 1900) gives anchors (0, 0.05)
    // and (1, 0.95).
    rect.anchorMin = {safe.min.x / screen.x, safe.min.y / screen.y};
    rect.anchorMax = {safe.max.x / screen.x, safe.max.y / screen.y};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
    applied_ = safe;
    screen_ = screen;
    hasApplied_ = true;
}
