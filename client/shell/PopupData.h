#pragma once
// One dialog to show: handed to PopupManager::OpenPop. Texts arrive translated and filled.

#include "client/shell/PopupTypes.h"

#include <string>
#include <vector>

class PopupData {
public:
    PopupTypes type = PopupTypes::BASIC;
    std::string id;
    std::string headLine;
    std::string content;
    std::vector<std::string> buttons;
    float delay = 0;
    bool isSysAdmin = false;
};
