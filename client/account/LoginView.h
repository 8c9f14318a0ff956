#pragma once
// The log-in view: user name or e-mail address, and password.

#include "platform/ui/Component.h"

namespace ui {
class InputField;
}

class LoginView : public ui::Component {
public:
    ui::InputField* username = nullptr;
    ui::InputField* password = nullptr;

    void Login();
    void ResetPassword();
};
