#pragma once
// The sign-up view: a new player types a user name.

#include "platform/ui/Component.h"

namespace ui {
class InputField;
}

class SignupView : public ui::Component {
public:
    ui::InputField* userNameField = nullptr;

    void Createuser();

protected:
    void OnEnable() override;
};
