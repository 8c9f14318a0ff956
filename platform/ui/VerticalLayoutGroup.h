#pragma once

#include "platform/ui/LinearLayoutGroup.h"

namespace ui {

// Children from top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace ui
