#pragma once
// Puts a keyed text on the label of its object: 0.1 s after the label becomes active (each
// time), the label shows TEXT[snippet], in upper case or title case when asked. A label that
// stays visible keeps its text through a language change until it is shown again.

#include "platform/ui/Component.h"

#include <string>
#include <vector>

namespace ui {
class UIObject;
}

class TranslateText : public ui::Component {
public:
    std::string snippet;  // the text key
    bool upperCase = false;
    bool capitalize = false;  // title case (Utilities::CapitalizeFirstLetter); upperCase wins

    // Sets the label now: nothing for an empty snippet or while TEXT is empty; a key that TEXT
    // lacks is logged and leaves the label as it is.
    void CheckLanguage();

    // Adds a TranslateText to the object of a label (the usual way views set fixed labels).
    static TranslateText* AddTo(ui::UIObject* label, std::string snippet, bool upperCase = false,
                                bool capitalize = false);

    // The keys of every TranslateText under `root` (inactive ones too) that TEXT lacks, each
    // once, in tree order: how a test checks that built views only use keys the files hold.
    static std::vector<std::string> MissingKeys(const ui::UIObject* root);

    static constexpr double kDelay = 0.1;

protected:
    void OnEnable() override;
};
