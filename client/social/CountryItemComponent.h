#pragma once
// One row of the country picker: the flag and its country code, or a blank row (the two
// blank entries at each end of the flags let the first and last flag reach the snap point).

#include "platform/ui/Component.h"

namespace ui {
class Image;
class Label;
class UIObject;
}  // namespace ui

class FlagPicture;

class CountryItemComponent : public ui::Component {
public:
    ui::Image* flag = nullptr;
    ui::Label* flagName = nullptr;
    ui::Image* background = nullptr;

    static CountryItemComponent* On(ui::UIObject* row);
    void SetFlag(const FlagPicture& picture);
    // A picture named "EMPTY" or "0" is a blank row.
    static bool IsBlank(const FlagPicture& picture);
};
