/*
 * Ties buttons to languages by object name alone: the name is compared with the current code to
 * place the mark, and it is the code a click passes to ChangeLanguage. BindButtons adds a listener
 * at each call, so it is meant to run once per set of buttons.
 */
#include "client/shell/LanguagePop.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"

void LanguagePop::OnEnable() {
    // All marks go off first, so that one left from an earlier opening does not stay on beside the
    // current one.
    for (const auto& button : buttons) {
        if (auto* mark = button ? button->GetChild(0) : nullptr) mark->SetActive(false);
    }
    const std::string current = LanguageManager::instance ? LanguageManager::instance->currLang : "";
    for (const auto& button : buttons) {
        if (!button || button->name() != current) continue;
        if (auto* mark = button->GetChild(0)) mark->SetActive(true);
    }
}

void LanguagePop::ChangeLanguage(const std::string& lang) {
    LanguageManager* languages = LanguageManager::instance;
    if (languages && lang != languages->currLang) {
        languages->currLang = lang;
        languages->ChangeLanguage(lang);
        // Before sign-in there is no profile to store the choice in; the initial data brings
        // the stored language later.
        DataManager* data = DataManager::instance;
        if (data && data->thisUser) {
            data->thisUser->language = lang;
            // The script gets the whole user record, so the new code must be in it before this
            // call.
            BrainCloudInterface::CallCloudScript("update/updateUserData", CloudScriptData{{"json", ToJsonText(*data->thisUser)}});
        }
    }
    if (PopupManager::instance) PopupManager::instance->ClosePop();
}

void LanguagePop::BindButtons() {
    for (const auto& button : buttons) {
        if (!button) continue;
        auto* control = button->GetComponent<ui::Button>();
        if (!control) continue;
        // The listener holds its own copy of the name, so it does not depend on the loop variable.
        const std::string code = button->name();
        control->onClick.AddListener([this, code] { ChangeLanguage(code); });
    }
}
