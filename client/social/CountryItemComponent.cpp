/*
 * Fills one country row from a flag picture, attaching the component to the row on first use.
 * SetFlag sets visibility and content together on each call, so a recycled row keeps nothing from
 * its previous flag.
 */
#include "client/social/CountryItemComponent.h"

#include "client/backend/FlagPicture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

// The children are looked up only when the component is first attached; a missing child leaves its
// pointer null, which SetFlag tolerates.
CountryItemComponent* CountryItemComponent::On(ui::UIObject* row) {
    if (!row) return nullptr;
    if (auto* c = row->GetComponent<CountryItemComponent>()) return c;
    auto* c = row->AddComponent<CountryItemComponent>();
    if (ui::UIObject* f = row->FindChild("Flag")) c->flag = f->GetComponent<ui::Image>();
    if (ui::UIObject* n = row->FindChild("FlagName")) c->flagName = n->GetComponent<ui::Label>();
    if (ui::UIObject* b = row->FindChild("Background")) c->background = b->GetComponent<ui::Image>();
    return c;
}

bool CountryItemComponent::IsBlank(const FlagPicture& picture) { return picture.name == "EMPTY" || picture.name == "0"; }

void CountryItemComponent::SetFlag(const FlagPicture& picture) {
    const bool blank = IsBlank(picture);
    if (background) background->object()->SetActive(!blank);
    if (flag) {
        flag->object()->SetActive(!blank);
        flag->sprite = blank ? "" : picture.resource;
        flag->texture = blank ? nullptr : std::const_pointer_cast<ui::Texture>(picture.texture);
        // A named resource takes precedence, so the texture is used only if the resource name is
        // empty.
        if (!picture.resource.empty()) flag->texture = nullptr;  // the resource by name
    }
    if (flagName) {
        flagName->object()->SetActive(!blank);
        flagName->text = blank ? "" : picture.name;
    }
}
