/*
 * Presents one received invitation as a row and opens its accept-or-reject popup on a tap. On
 * attaches the component and wires the button, SetInvite fills the row with the other player's
 * details, and OpenIvite publishes the stored invitation as DataManager's currInvite before
 * raising the popup.
 */
#include "client/social/InvitesComponent.h"

#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/text/TextTemplates.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

// The click listener is added only when the component is created, so fetching it again for a
// reused row does not make one tap open several popups.
InvitesComponent* InvitesComponent::On(ui::UIObject* row) {
    if (!row) return nullptr;
    if (auto* c = row->GetComponent<InvitesComponent>()) return c;
    auto* c = row->AddComponent<InvitesComponent>();
    auto label = [row](const char* path) {
        ui::UIObject* o = row->FindChild(path);
        return o ? o->GetComponent<ui::Label>() : nullptr;
    };
    c->nameText = label("PlayerName");
    c->subtitle = label("Subtitle");
    c->initial = label("ProfilePicture/Initial");
    c->profilePicture = row->FindChild("ProfilePicture/Picture");
    if (auto* button = row->GetComponent<ui::Button>())
        button->onClick.AddListener([ref = row->Ref()] {
            if (ui::UIObject* r = ref.Get())
                if (auto* i = r->GetComponent<InvitesComponent>()) i->OpenIvite();
        });
    return c;
}

void InvitesComponent::SetInvite(const InvitesData& invite, const std::string& ownId) {
    inviteData = invite;
    std::string name;
    // Cleared first because a reused row may still hold the previous player's picture.
    pictureUrl.clear();
    // Skips the player's own entry; with several others the last one gives the name, and with none
    // the name stays empty.
    for (const InvitesPlayer& player : invite.players) {
        if (player.playerId == ownId) continue;
        name = player.playerName;
        if (player.pictureUrl) pictureUrl = *player.pictureUrl;
    }
    if (nameText) nameText->text = name;
    if (initial) initial->text = Utilities::Initial(name);
    if (subtitle) subtitle->text = TextOf("invitation_row");
    if (profilePicture) profilePicture->SetActive(false);  // the placeholder until a picture loads
}

void InvitesComponent::OpenIvite() {
    // Stored before the popup check, so currInvite is updated even if no popup can be shown.
    if (DataManager::instance) DataManager::instance->currInvite = inviteData;
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.type = PopupTypes::BASIC;
    pop.id = "invitation";
    pop.headLine = TextOf("invites");
    pop.content = text::Fill(TextOf("invited_you_game"), text::kUserName, nameText ? nameText->text : "");
    pop.buttons = {TextOf("accept"), TextOf("reject")};
    PopupManager::instance->OpenPop(pop);
}
