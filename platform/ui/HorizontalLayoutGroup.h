#pragma once

#include "platform/ui/LinearLayoutGroup.h"

namespace ui {

// Children from left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

}  // namespace ui
