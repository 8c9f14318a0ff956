#pragma once
// Sizes its own object to the preferred size of its content: the PreferredSize of the other
// components on the object (a Label's text, a GridLayoutGroup's cells), per axis.

#include "platform/ui/Component.h"
#include "platform/ui/LayoutRebuilder.h"

namespace ui {

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void SetLayoutSelf() override;
};

}  // namespace ui
