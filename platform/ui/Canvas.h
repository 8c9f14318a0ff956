#pragma once
// Starts a drawing layer: its subtree is drawn (and touched) above every layer with a lower
// sorting order, whatever the tree order. Layers of equal order keep tree order.

#include "platform/ui/Component.h"

namespace ui {

class Canvas : public Component {
public:
    int sortingOrder = 0;
};

}  // namespace ui
