#pragma once
// Sits on each popup object and holds the record it shows.

#include "client/shell/PopupData.h"
#include "platform/ui/Component.h"

class PopDataComponent : public ui::Component {
public:
    PopupData data;
};
