#pragma once
// Group settings for a subtree: alpha multiplies down the tree; blocksRaycasts false lets
// touches pass through the whole subtree; interactable false makes every Button below it
// non-interactable. ignoreParentGroups stops the parents' groups from applying.

#include "platform/ui/Component.h"

namespace ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool ignoreParentGroups = false;
};

}  // namespace ui
