/*
 * Reads a games-list reply and routes it by who is reading. For the admin it fills only
 * adminReturnList; otherwise it replaces the store's games and invitations. The player and the
 * admin then get the refresh event, while for the open match the handler returns before it. A
 * reply that cannot be read is logged and raises no event.
 */
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/time/AppStatics.h"

#include "client/backend/DataManager.h"
#include "client/backend/ReplyJson.h"
#include "client/time/Utilities.h"
#include "platform/device/PlatformLog.h"

#include <any>

ResponseEvent GetPlayerGamesHandler::onGetPlayerGamesaResponse;
std::vector<GameSmall>* GetPlayerGamesHandler::adminReturnList = nullptr;

std::function<GetPlayerGamesHandler::Reader()> GetPlayerGamesHandler::reader;
// Each app keeps its own (see AppStatics).
[[maybe_unused]] static const bool kTracked =
    AppStatics::Tracked(GetPlayerGamesHandler::adminReturnList) && AppStatics::Tracked(GetPlayerGamesHandler::reader);

namespace {
// Calling an empty std::function throws, so an unset reader is answered here with Player.
GetPlayerGamesHandler::Reader CurrentReader() {
    return GetPlayerGamesHandler::reader ? GetPlayerGamesHandler::reader() : GetPlayerGamesHandler::Reader::Player;
}
}  // namespace

void GetPlayerGamesHandler::HandleData(const std::string& responseData) {
    DataManager* store = DataManager::instance;
    try {
        const reply::Json r = reply::Response(responseData);
        const reply::Json& active = reply::List(reply::Member(r, "@activeGames"), "\"@activeGames\"");
        if (CurrentReader() == Reader::Admin) {
            // The admin looks at another player's games: the player's own lists stay as they are.
            if (adminReturnList) {
                adminReturnList->clear();
                for (const reply::Json& game : active) adminReturnList->push_back(core::GameSmallFromJson(game));
            }
        } else {
            // The list is emptied first, so the duplicate check below compares only against games
            // already taken from this reply.
            if (store) store->gamesList.clear();
            for (const reply::Json& element : active) {
                GameSmall game = core::GameSmallFromJson(element);
                // An absent or empty ownerId takes the value of owner.
                if (!game.ownerId || game.ownerId->empty()) game.ownerId = game.owner;
                // The first game with a challengeId wins: ids a, b, a store a and b. A null id
                // matches a null id, so only one game without an id is kept.
                if (!store || DataManager::gameExist(game.challengeId)) continue;
                store->gamesList.push_back(std::move(game));
            }
            // Collected apart and moved in at the end, so a malformed invitation leaves the stored
            // invitations as they were.
            std::vector<InvitesData> invites;
            for (const reply::Json& element : reply::List(reply::Member(r, "@invitedGames"), "\"@invitedGames\""))
                invites.push_back(InvitesDataFromJson(element));
            if (store) store->invitesList = std::move(invites);
            // The board view refreshes its game from the game data, not from the list.
            if (CurrentReader() == Reader::OpenMatch) return;
        }
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("GetPlayerGamesHandler: the reply is dropped: ") + e.what());
        return;
    }
    ResponseData data;
    data.hasErrors = false;
    data.responseData = "refresh";
    // Slot 0 is an any without a value; the flags in slots 1 and 2 are plain bools, found by
    // position.
    data.dataArray = {std::any(), std::any(true), std::any(false)};
    OnGetPlayerGamesaResponse(data);
}

void GetPlayerGamesHandler::OnGetPlayerGamesaResponse(const ResponseData& data) { onGetPlayerGamesaResponse.Raise(sender, data); }
