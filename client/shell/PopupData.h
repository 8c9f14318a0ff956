#pragma once
// One dialog to show: handed to PopupManager::OpenPop. Texts arrive translated and filled.

#include "client/shell/PopupTypes.h"
#include "platform/ui/Color.h"

#include <string>
#include <variant>
#include <vector>

using PopupValue = std::variant<std::string, int, double, bool>;

class PopupData {
public:
    PopupTypes type = PopupTypes::BASIC;
    std::string id;
    std::string headLine;
    std::string content;
    std::vector<std::string> buttons;
    ui::Color backGround = ui::Color::Clear();  // no popup reads it
    ui::Color textColor = ui::Color::Clear();   // no popup reads it
    float delay = 0;
    std::vector<PopupValue> dataArray;
    bool isSysAdmin = false;

    // The record as compact JSON (for the log).
    std::string ToJson() const;
    // dataArray[index] as text ("" when absent); numbers in plain decimal.
    std::string DataText(std::size_t index) const;
};
