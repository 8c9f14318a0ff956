/*
 * Converts the friends rows of a reply into FriendData records and passes the whole list on in one
 * event.
 */
#include "client/backend/GetFriendsListHandler.h"

#include "client/backend/FriendData.h"
#include "client/backend/ReplyJson.h"
#include "client/time/QB.h"
#include "platform/device/PlatformLog.h"

#include <any>
#include <vector>

ResponseEvent GetFriendsListHandler::onGetFriendsResponse;

void GetFriendsListHandler::HandleData(const std::string& responseData) {
    std::vector<FriendData> friends;
    try {
        // The rows walked below are read out of this document, so it is held in a named local for
        // the whole loop.
        const reply::Json r = reply::Response(responseData);
        for (const reply::Json& element : reply::List(reply::Member(reply::Member(r, "data"), "friends"), "\"friends\"")) {
            // One row that cannot be converted drops the whole reply; a shortened list is never
            // sent.
            friends.push_back(FriendDataFromJson(element));
            QB::Log("FRIENDS", reply::Dump(ToJson(friends.back())));
        }
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("GetFriendsListHandler: the reply is dropped: ") + e.what());
        return;
    }
    ResponseData data;
    data.hasErrors = false;
    // Slot 0 holds a std::vector<FriendData>, and a subscriber must any_cast to exactly that type.
    // An empty friends list still raises the event, with an empty vector.
    data.dataArray = {std::any(std::move(friends))};
    OnGetFriendsResponse(data);
}

void GetFriendsListHandler::OnGetFriendsResponse(const ResponseData& data) { onGetFriendsResponse.Raise(sender, data); }
