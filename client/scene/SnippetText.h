#pragma once
// A fixed label whose text is a key of the text tables, looked up each time it is shown.

#include "platform/ui/Component.h"

#include <string>

namespace scene {

class SnippetText : public ui::Component {
public:
    std::string snippet;
    bool upperCase = false;

    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace scene
