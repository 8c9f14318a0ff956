/*
 * Draws one person in a list row and decides what a tap on that row does. The caller fills in the
 * data and then calls InitializeFriend. There, as in ChallengePlayer, contactData comes first if
 * it is set, and otherwise isFriend chooses between friendData and searchData, so the person shown
 * is also the one acted on. A reused row therefore needs contactData and isFriend set afresh
 * before it is drawn.
 */
#include "client/social/PlayerComponent.h"

#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/social/ContactsManager.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

PlayerComponent* PlayerComponent::On(ui::UIObject* row) {
    if (!row) return nullptr;
    auto* c = row->GetComponent<PlayerComponent>();
    // A reused row already has its parts and its click listener; adding the listener again would
    // run ChallengePlayer twice for one tap.
    if (c) return c;
    c = row->AddComponent<PlayerComponent>();
    auto label = [row](const char* path) {
        ui::UIObject* o = row->FindChild(path);
        return o ? o->GetComponent<ui::Label>() : nullptr;
    };
    c->deleteButton = row->FindChild("DeleteButton");
    c->flagObject = row->FindChild("Flag");
    c->flag = c->flagObject ? c->flagObject->GetComponent<ui::Image>() : nullptr;
    c->profilePicture = row->FindChild("ProfilePicture/Picture");
    if (ui::UIObject* bg = row->FindChild("Background")) c->backgroundColor = bg->GetComponent<ui::Image>();
    c->playerName = label("PlayerName");
    c->subtitle = label("Subtitle");
    c->initial = label("ProfilePicture/Initial");
    // The listener keeps a reference to the row instead of a component pointer and looks both up
    // when tapped, so it does nothing if either is gone.
    if (auto* button = row->GetComponent<ui::Button>())
        button->onClick.AddListener([ref = row->Ref()] {
            if (ui::UIObject* r = ref.Get())
                if (auto* p = r->GetComponent<PlayerComponent>()) p->ChallengePlayer();
        });
    return c;
}

void PlayerComponent::InitializeFriend() {
    std::string name;
    std::string sub;
    if (contactData) {
        name = contactData->fullName;
        sub = contactData->emailAddresses.empty() ? std::string() : contactData->emailAddresses.front();
        // A contact brings no picture address, so the one of the person this row showed before
        // must not stay behind.
        pictureUrl.clear();
    } else if (isFriend) {
        name = friendData.name;
        pictureUrl = friendData.pictureUrl;
    } else {
        name = searchData.profileName;
        pictureUrl = searchData.pictureUrl;
    }
    if (playerName) {
        playerName->text = name;
        // Alone, the name sits in the middle of the row; with a subtitle, above it.
        playerName->object()->rect.anchoredPosition.y = sub.empty() ? -18 : 2;
    }
    // Only a contact with an e-mail address sets sub; for the others the empty text wipes what a
    // reused row showed before.
    if (subtitle) subtitle->text = sub;
    if (initial) initial->text = Utilities::Initial(name);
    if (flagObject) flagObject->SetActive(false);
    if (deleteButton) deleteButton->SetActive(false);
    // The picture itself is shown by the profile pictures once they load one; until then (and
    // without an address) the placeholder with the initial stands.
    if (profilePicture) {
        // The old texture is dropped along with hiding the object, or a reused row could show the
        // previous person's face once the picture is made active again.
        if (auto* image = profilePicture->GetComponent<ui::Image>()) image->texture.reset();
        profilePicture->SetActive(false);
    }
    // The glyph tells the two taps apart: an envelope on a contact row, which writes a mail, and
    // an arrow on a row that opens the options.
    if (ui::UIObject* mailGlyph = object()->FindChild("Glyph"))
        if (auto* glyph = mailGlyph->GetComponent<ui::Label>()) glyph->text = contactData ? "\u2709" : "\u203A";
}

void PlayerComponent::OpenPlayerOptions(const std::string& profileId, bool friendRow, const std::string& name) {
    // This check comes first because PopupManager::instance is used below without another test.
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.type = PopupTypes::PLAYEROPTIONS;
    pop.dataArray = {profileId};
    pop.headLine = name;  // whom the options are about
    if (friendRow) {
        pop.id = "challengFriend";
        pop.buttons = {TextOf("challenge_friend"), TextOf("remove_friend"), TextOf("cancel")};
    } else {
        pop.id = "challengPlayer";
        pop.buttons = {TextOf("challenge_player"), TextOf("add_friend"), TextOf("cancel")};
        const DataManager* dm = DataManager::instance;
        // Filled in for a search row only; it is false when nobody is signed in.
        pop.isSysAdmin = dm && dm->thisUser && dm->thisUser->sysAdmin;
    }
    PopupManager::instance->OpenPop(pop);
}

void PlayerComponent::ChallengePlayer() {
    // A contact has no profile id to hand to the options popup, so it leaves here, even when there
    // is no ContactsManager to write the mail.
    if (contactData) {
        if (ContactsManager::instance) ContactsManager::instance->InviteByMail(*contactData);
        return;
    }
    OpenPlayerOptions(isFriend ? friendData.profileId : searchData.profileId, isFriend,
                      isFriend ? friendData.name : searchData.profileName);
}
