#pragma once
// Layout passes. A layout runs in every frame's LateUpdate step (after components'
// LateUpdate) over active objects, and on demand:
//   1. self controllers (ContentSizeFitter) size their own object, children first;
//   2. layout groups (GridLayoutGroup) place their children, parents first.
// Components of other libraries join by implementing one of these interfaces.

#include "platform/ui/Geometry.h"

namespace ui {

class UIObject;

struct ILayoutSelfController {
    virtual ~ILayoutSelfController() = default;
    virtual void SetLayoutSelf() = 0;
};
struct ILayoutGroup {
    virtual ~ILayoutGroup() = default;
    virtual void SetLayoutChildren() = 0;
};

class LayoutRebuilder {
public:
    // Runs both passes over the active subtree of root right now.
    static void ForceRebuildLayoutImmediate(UIObject* root);
};

}  // namespace ui
