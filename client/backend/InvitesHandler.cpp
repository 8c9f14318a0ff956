/*
 * Turns the raw replies about invitations into changes of the shared DataManager lists and into
 * events. The create and accept handlers first read the whole reply into locals inside a try
 * block; a member that is lacking ends the work there, logged through Dropped, with the store
 * untouched and no event raised. Only after that do they change shared state, and the response
 * event comes last, so its listeners find the lists already updated. Accepting and rejecting both
 * rely on DataManager's currInvite to know which invitation was answered.
 */
#include "client/backend/InvitesHandler.h"

#include "client/backend/DataManager.h"
#include "client/backend/ReplyJson.h"
#include "client/time/QB.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/device/PlatformLog.h"

#include <algorithm>
#include <any>

Signal<const std::string&, const std::vector<std::string>&> InvitesHandler::onInviteSent;
ResponseEvent InvitesHandler::onCreatedInviteResponse;
ResponseEvent InvitesHandler::onAcceptInviteResponse;
ResponseEvent InvitesHandler::onRejectInviteResponse;

namespace {

// The invitation being answered leaves the list; it is known by its match.
void RemoveCurrentInvite(DataManager& store) {
    // Without a current invitation nothing is removed. currInvite itself stays set afterwards, so
    // a repeated reply finds no matching entry and leaves the list alone.
    if (!store.currInvite) return;
    auto& list = store.invitesList;
    auto it = std::find_if(list.begin(), list.end(), [&](const InvitesData& invite) {
        // Both ids must agree; an entry with the same match but another owner stays.
        return invite.matchId == store.currInvite->matchId && invite.ownerId == store.currInvite->ownerId;
    });
    if (it != list.end()) list.erase(it);
}

std::string OwnId() {
    return DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userId : "";
}

void Dropped(const char* entry, const std::exception& e) {
    device::PlatformLog::Write(std::string("InvitesHandler.") + entry + ": the reply is dropped: " + e.what());
}

}  // namespace

void InvitesHandler::HandleCreateData(const std::string& responseData) {
    std::vector<std::string> tokens;
    std::string language;
    try {
        const reply::Json r = reply::Response(responseData);
        for (const reply::Json& token : reply::List(reply::Member(r, "tokens"), "\"tokens\"")) {
            std::string text = reply::Dump(token);
            // Dump keeps the quotes of a JSON string, so "abc" arrives with them and is stored as
            // abc. A number such as 12 has none and passes unchanged.
            text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
            tokens.push_back(std::move(text));
        }
        language = reply::Text(reply::Member(r, "language"));
    } catch (const std::exception& e) {
        Dropped("HandleCreateData", e);
        return;
    }
    // The language changes before either event is raised, so listeners run with the new one in
    // place.
    if (LanguageManager::instance) LanguageManager::instance->ChangeOppLanguage(language);

    onInviteSent.Raise(language, tokens);

    ResponseData data;
    data.hasErrors = false;
    // Position 0 of the payload is a std::vector<std::string>; std::any_cast must name exactly
    // that type.
    data.dataArray = {std::any(tokens)};
    OnCreatedInviteResponse(data);
}

void InvitesHandler::HandleAcceptData(const std::string& responseData) {
    QB::Log("INVITE", responseData);
    DataManager* store = DataManager::instance;
    GameSmall game;
    try {
        const reply::Json r = reply::Response(responseData);
        const std::string matchId = reply::Text(reply::Member(r, "@matchId"));
        // accepted, stats and opponent are references into r and hold only within this try block;
        // game takes copies of the texts.
        const reply::Json& accepted = reply::Member(r, "@acceptedGame");
        const reply::Json& stats = reply::Member(accepted, "playerStats");
        const std::string owner = reply::Text(reply::Member(accepted, "owner"));
        const reply::Json& opponent = reply::Member(stats, owner.c_str());
        game.challengeId = matchId;
        game.ownerId = owner;
        game.owner = owner;
        game.deleted = false;
        game.deletedBy = "";
        game.friendsId = reply::Text(reply::Member(accepted, "friendsId"));
        game.isRunning = true;
        game.lastMove = reply::Text(reply::Member(accepted, "lastMove"));
        game.nextPlayer = reply::Text(reply::Member(accepted, "nextPlayer"));
        game.nextTurn = reply::Text(reply::Member(accepted, "nextTurn"));
        // The player accepting is the invited one, so the match owner is the opponent, and the opp
        // fields come from the owner's entry in playerStats.
        game.oppId = owner;
        game.oppCountry = reply::Text(reply::Member(opponent, "country"));
        game.oppImage = reply::Text(reply::Member(opponent, "picture"));
        game.oppLanguage = reply::Text(reply::Member(opponent, "lang"));
        game.oppName = reply::Text(reply::Member(opponent, "name"));
        // The status, unlike the opp fields, comes from the player's own entry. If playerStats has
        // no entry under OwnId, the whole reply is dropped.
        game.status = reply::Text(reply::Member(reply::Member(stats, OwnId().c_str()), "status"));
    } catch (const std::exception& e) {
        Dropped("HandleAcceptData", e);
        return;
    }
    if (store) {
        RemoveCurrentInvite(*store);
        // A match already in the list is not added twice, yet the event below is still raised.
        if (!DataManager::gameExist(game.challengeId)) store->gamesList.push_back(std::move(game));
    }
    ResponseData data;
    data.hasErrors = false;
    OnAcceptInviteResponse(data);
}

// The reply is not parsed, so unlike the other two handlers this one raises its event whatever the
// text holds.
void InvitesHandler::HandleRejectData(const std::string&) {
    if (DataManager::instance) RemoveCurrentInvite(*DataManager::instance);
    ResponseData data;
    data.hasErrors = false;
    OnRejectInviteResponse(data);
}

void InvitesHandler::OnCreatedInviteResponse(const ResponseData& data) { onCreatedInviteResponse.Raise(sender, data); }

void InvitesHandler::OnAcceptInviteResponse(const ResponseData& data) { onAcceptInviteResponse.Raise(sender, data); }

void InvitesHandler::OnRejectInviteResponse(const ResponseData& data) { onRejectInviteResponse.Raise(sender, data); }
