/*
 * Builds a hidden pill with a caption under a header and adds a component that switches it. AddTo
 * makes the objects and hands them to the component; Update then compares the service flag with
 * the pill's state each frame and switches only on a difference.
 */
#include "client/shell/OfflineMark.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/shell/StyleManager.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIObject.h"

OfflineMark* OfflineMark::AddTo(ui::UIObject* header, float anchorX, float anchorY, float x, float y) {
    ui::UIObject* pill = header->AddChild("Offline");
    pill->rect.anchorMin = pill->rect.anchorMax = {anchorX, anchorY};
    pill->rect.anchoredPosition = {x, y};
    pill->rect.sizeDelta = {132, 36};
    auto* fill = pill->AddComponent<ui::Image>();
    // Without a StyleManager a fixed red is used, about 229, 72, 77 out of 255.
    fill->color = StyleManager::instance ? StyleManager::instance->red : ui::Color{0.898f, 0.282f, 0.302f, 1};
    // Half the height of 36, which makes the ends round.
    fill->cornerRadius = 18;
    fill->raycastTarget = false;
    ui::UIObject* caption = pill->AddChild("Text");
    caption->rect.anchorMin = {0, 0};
    caption->rect.anchorMax = {1, 1};
    caption->rect.sizeDelta = {0, 0};
    auto* label = caption->AddComponent<ui::Label>();
    label->fontSize = 18;
    label->bold = true;
    label->color = ui::Color::White();
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->wrap = false;
    label->minFontSize = 12;
    pill->SetActive(false);
    // An inactive object gets no updates, so on the pill itself the component could not switch it
    // back on.
    auto* mark = header->AddComponent<OfflineMark>();
    mark->mark = pill;
    mark->text = label;
    return mark;
}

void OfflineMark::Update() {
    const bool offline = BrainCloudInterface::instance && BrainCloudInterface::instance->serviceUnreachable;
    // Read again each frame while offline, so a change of language shows at once.
    if (text && offline) text->text = LanguageManager::TEXT["offline"];
    if (mark && mark->activeSelf() != offline) mark->SetActive(offline);
}
