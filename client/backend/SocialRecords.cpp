// The readers of the social records: invitations, friends, search hits, leaderboard rows and
// chat messages.

#include "client/backend/ChatMessage.h"
#include "client/backend/FriendData.h"
#include "client/backend/InvitesData.h"
#include "client/backend/LeaderboardData.h"
#include "client/backend/ReplyJson.h"
#include "client/backend/SearchData.h"

using reply::Json;

// Absent or null members leave the defaults in place, so even an empty object gives a record; a
// value that is no object throws in the first ReadText.
InvitesPlayer InvitesPlayerFromJson(const Json& json) {
    InvitesPlayer player;
    reply::ReadText(json, "playerId", player.playerId);
    reply::ReadText(json, "playerName", player.playerName);
    reply::ReadText(json, "pictureUrl", player.pictureUrl);
    return player;
}

InvitesStatus InvitesStatusFromJson(const Json& json) {
    InvitesStatus status;
    reply::ReadText(json, "status", status.status);
    reply::ReadText(json, "currentPlayer", status.currentPlayer);
    return status;
}

InvitesData InvitesDataFromJson(const Json& json) {
    InvitesData invite;
    reply::ReadText(json, "gameId", invite.gameId);
    reply::ReadText(json, "ownerId", invite.ownerId);
    reply::ReadText(json, "matchId", invite.matchId);
    reply::ReadInt(json, "version", invite.version);
    // Only an object gets this far, since the ReadText calls above throw for anything else. A
    // value that is not a list throws, and so does a single bad player, which loses the whole
    // invite.
    if (auto it = json.find("players"); it != json.end() && !it->is_null())
        for (const Json& player : reply::List(*it, "\"players\"")) invite.players.push_back(InvitesPlayerFromJson(player));
    // A null status keeps the default, while a plain text here throws in InvitesStatusFromJson
    // because it is not an object.
    if (auto it = json.find("status"); it != json.end() && !it->is_null()) invite.status = InvitesStatusFromJson(*it);
    return invite;
}

Json ToJson(const FriendData& record) {
    return Json{{"profileId", record.profileId}, {"name", record.name}, {"pictureUrl", record.pictureUrl}};
}

FriendData FriendDataFromJson(const Json& json) {
    FriendData friendData;
    reply::ReadText(json, "profileId", friendData.profileId);
    reply::ReadText(json, "name", friendData.name);
    reply::ReadText(json, "pictureUrl", friendData.pictureUrl);
    return friendData;
}

// Uses the same three keys as SearchDataFromJson, so a record written here reads back equal; a key
// must be renamed in both places.
Json ToJson(const SearchData& record) {
    return Json{{"profileId", record.profileId}, {"profileName", record.profileName}, {"pictureUrl", record.pictureUrl}};
}

SearchData SearchDataFromJson(const Json& json) {
    SearchData hit;
    reply::ReadText(json, "profileId", hit.profileId);
    reply::ReadText(json, "profileName", hit.profileName);
    reply::ReadText(json, "pictureUrl", hit.pictureUrl);
    return hit;
}

LeaderboardData LeaderboardDataFromJson(const Json& row) {
    LeaderboardData data;
    reply::ReadText(row, "playerId", data.playerId);
    // Score and rank are required: a missing or null value throws, where ReadInt would leave the
    // default.
    data.score = reply::Int32(reply::Member(row, "score"), "score");
    data.rank = reply::Int32(reply::Member(row, "rank"), "rank");
    reply::ReadText(row, "name", data.name);
    reply::ReadText(row, "pictureUrl", data.pictureUrl);
    // The member itself must be present, but null or another non-object is accepted and leaves
    // country at its default.
    const Json& extra = reply::Member(row, "data");
    if (extra.is_object()) {
        auto country = extra.find("country");
        // A country given as the number 49 becomes the text "49".
        if (country != extra.end() && !country->is_null()) data.country = reply::Text(*country);
    }
    return data;
}

ChatMessage ChatMessageFromJson(const Json& json) {
    ChatMessage message;
    reply::ReadText(json, "messageId", message.messageId);
    reply::ReadText(json, "friendId", message.friendId);
    reply::ReadText(json, "message", message.message);
    reply::ReadBool(json, "read", message.read);
    // sentAt may come as a number or a text: 1500 becomes "1500", and a text is taken over without
    // its quotes.
    if (auto it = json.find("sentAt"); it != json.end() && !it->is_null())
        message.sentAt = it->is_number_integer() ? it->dump() : reply::Text(*it);
    return message;
}
