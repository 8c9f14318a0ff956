#pragma once
// On every view: its slide tween, and 0.1 s after the view becomes active a layout rebuild of
// every content-size fitter of the scene, which settles text-dependent sizes.

#include "platform/ui/Component.h"

#include <vector>

namespace ui {
class ContentSizeFitter;
}
class Tweens;

class ViewComponent : public ui::Component {
public:
    Tweens* viewTween = nullptr;
    std::vector<ui::ContentSizeFitter*> fitters;

    // Rebuilds the layout of every content-size fitter in the scene at once.
    static std::vector<ui::ContentSizeFitter*> RebuildAllFitters(ui::UIObject* anyObject);

protected:
    void Awake() override;
    void OnEnable() override;
};
