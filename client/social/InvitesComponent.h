#pragma once
// One row of the invitations list: the other player of the invitation, with a tap that opens
// the invitation popup (accept or reject).

#include "client/backend/InvitesData.h"
#include "platform/ui/Component.h"

#include <string>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

class InvitesComponent : public ui::Component {
public:
    InvitesData inviteData;
    ui::Label* nameText = nullptr;
    ui::Label* subtitle = nullptr;
    ui::Label* initial = nullptr;
    ui::UIObject* profilePicture = nullptr;
    std::string pictureUrl;  // the other player's picture address, "" when none

    static InvitesComponent* On(ui::UIObject* row);
    // Shows the player of the invitation who is not the signed-in player.
    void SetInvite(const InvitesData& invite, const std::string& ownId);
    void OpenIvite();
};
