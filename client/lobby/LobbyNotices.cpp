/*
 * Turns two backend events, the answer to a random match request and a sent invitation, into
 * popups with a single OK button. The constructor subscribes to both and keeps the tokens, and the
 * destructor hands them back, so popups open only while an instance lives. The handlers capture
 * nothing and build each popup from the current text table.
 */
#include "client/lobby/LobbyNotices.h"

#include "client/backend/InvitesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"

#include <string>
#include <vector>

namespace {

// Uses find, so a key without a text comes back as itself and the popup shows the key instead of
// an empty line.
std::string Translated(const std::string& key) {
    auto it = LanguageManager::TEXT.find(key);
    return it == LanguageManager::TEXT.end() ? key : it->second;
}

// Absence is normal: a reply can arrive while no popup layer exists (a test without one).
void Open(const PopupData& popup) {
    if (PopupManager::instance) PopupManager::instance->OpenPop(popup);
}

}  // namespace

LobbyNotices::LobbyNotices() {
    randomToken_ = RandomGameHandler::onAnswered.Subscribe([](const std::string& key) {
        PopupData popup;
        popup.type = PopupTypes::BASIC;
        popup.id = "waitingRandom";
        popup.headLine = Translated("random_game");
        popup.content = Translated(key);
        popup.buttons = {Translated("ok")};
        popup.delay = 0.3f;
        Open(popup);
    });
    inviteToken_ = InvitesHandler::onInviteSent.Subscribe([](const std::string&, const std::vector<std::string>&) {
        PopupData popup;
        popup.type = PopupTypes::BASIC;
        popup.id = "Invitation_Sent";
        popup.headLine = Translated("invitation_sent");
        popup.content = Translated("invitation_sent_text");
        popup.buttons = {Translated("ok")};
        popup.delay = 0.5f;
        Open(popup);
    });
}

LobbyNotices::~LobbyNotices() {
    RandomGameHandler::onAnswered.Unsubscribe(randomToken_);
    InvitesHandler::onInviteSent.Unsubscribe(inviteToken_);
}
