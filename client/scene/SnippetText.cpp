/*
 * Writes the key's looked-up text to the Label on the same object, if there is one.
 */
#include "client/scene/SnippetText.h"

#include "client/shell/TextOf.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <cctype>

namespace scene {

void SnippetText::Refresh() {
    auto* label = object()->GetComponent<ui::Label>();
    if (!label) return;
    std::string text = TextOf(snippet);
    if (upperCase) {
        // The unsigned cast keeps toupper defined for bytes above 127.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    label->text = text;
}

}  // namespace scene
