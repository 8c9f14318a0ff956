#pragma once
// The language popup (popup kind LANGUAGE): one button per language, each object named by its
// code with its selection mark as first child. Opening marks the current language; a button
// makes its language current, stores it in the profile and sends the profile.

#include "platform/ui/Component.h"
#include "platform/ui/ObjectRef.h"

#include <string>
#include <vector>

class LanguagePop : public ui::Component {
public:
    std::vector<ui::ObjectRef> buttons;

    // Bound to the buttons: for a language other than the current one, switches the tables,
    // stores the code in the profile and sends it with "update/updateUserData"; always closes
    // the popup.
    void ChangeLanguage(const std::string& lang);

    // Binds each button's click to ChangeLanguage(its object's name).
    void BindButtons();

protected:
    void OnEnable() override;
};
