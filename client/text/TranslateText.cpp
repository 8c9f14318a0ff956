/*
 * Writes the text of a key on the label beside it, shortly after the component is enabled, and can
 * list the keys that have no text. OnEnable only schedules CheckLanguage, which reads the snippet,
 * the case flags and the shared TEXT table when it runs, so values set in the meantime still
 * count.
 */
#include "client/text/TranslateText.h"

#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <algorithm>

void TranslateText::OnEnable() {
    ui::Invoke(object(), kDelay, [this] { CheckLanguage(); });
}

void TranslateText::CheckLanguage() {
    const TextTable& table = LanguageManager::TEXT;
    // An empty table means that no language is loaded yet; going on would log a missing key for
    // each label.
    if (snippet.empty() || table.empty()) return;
    // Uses find because operator[] would return the key itself, which would then replace the
    // label's present text.
    const auto it = table.find(snippet);
    if (it == table.end()) {
        device::PlatformLog::Write(snippet + " is not in translationfile!");
        return;
    }
    auto* label = object()->GetComponent<ui::Label>();
    if (!label) {
        device::PlatformLog::Write("TranslateText on " + object()->name() + " has no label for " + snippet);
        return;
    }
    if (upperCase) {
        label->text = Utilities::ToUpper(it->second);
    } else if (capitalize) {
        label->text = Utilities::CapitalizeFirstLetter(it->second);
    } else {
        label->text = it->second;
    }
}

TranslateText* TranslateText::AddTo(ui::UIObject* label, std::string snippet, bool upperCase, bool capitalize) {
    auto* translate = label->AddComponent<TranslateText>();
    translate->snippet = std::move(snippet);
    translate->upperCase = upperCase;
    translate->capitalize = capitalize;
    return translate;
}

std::vector<std::string> TranslateText::MissingKeys(const ui::UIObject* root) {
    std::vector<std::string> missing;
    if (!root) return missing;
    for (const auto* translate : root->GetComponentsInChildren<TranslateText>(true)) {
        const std::string& key = translate->snippet;
        // While TEXT is empty, every non-empty key counts as missing, so load a table before
        // calling this.
        if (key.empty() || LanguageManager::TEXT.contains(key)) continue;
        if (std::find(missing.begin(), missing.end(), key) == missing.end()) missing.push_back(key);
    }
    return missing;
}
