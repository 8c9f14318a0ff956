#pragma once
// The content of the create-profile popup ("CreateUserPop"): an anonymous player gives the
// account a password (the user name becomes a log-in name) and optionally an e-mail address.
// Mistakes in the form are shown on the popup's error line and send nothing; a valid form goes
// to BCAuthenticator::UpdateAnonymousUser.

#include "platform/ui/Component.h"

#include <string>
#include <vector>

namespace ui {
class ContentSizeFitter;
class InputField;
class Label;
class UIObject;
}  // namespace ui
class Tweens;
namespace scene {
struct CreateUserPopParts;
}

class CreateUserPopComponent : public ui::Component {
public:
    ui::InputField* userName = nullptr;
    ui::InputField* email = nullptr;
    ui::InputField* pass1 = nullptr;
    ui::InputField* pass2 = nullptr;
    ui::UIObject* errorObject = nullptr;
    ui::Label* errorText = nullptr;
    Tweens* popTween = nullptr;

    // Puts the form on the create-user popup's tree built by the screen kit and binds its
    // buttons (Save and Enter in the last field save, Skip skips).
    static CreateUserPopComponent* Attach(const scene::CreateUserPopParts& parts);
    std::vector<ui::ContentSizeFitter*> fitters;

    // The form's first mistake as a text key ("" when there is none), checked in this order:
    // no name, no password, passwords that differ, an e-mail that is given but not valid.
    static std::string FormError(const std::string& name, const std::string& password1,
                                 const std::string& password2, const std::string& emailText);

    // The save button.
    void UpdateUser();
    // The skip button: closes the popup.
    void SkipThis();
    // Shows `text` on the error line.
    void ShowError(const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetPose();
};
