#pragma once
// The player's profile. It travels as one JSON object whose members are the fields below, in
// this order; it is sent whole with "update/updateUserData" after every change.
//
// Reading matches member names exactly, ignores unknown members and leaves a field at its value
// when its member is absent or null (for `userPicture` a null makes it absent). A member of the
// wrong type refuses the whole record with core::RecordFormatError and changes nothing.
// Writing writes every field, an absent `userPicture` as null.

#include "core/RecordJson.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PlayerData {
public:
    bool fullProfile = false;                // a user name and password secure the account
    std::string userId = "";                 // the backend profile id
    std::string userName = "";               // display name
    std::string email = "";                  // set when an e-mail identity is attached
    std::string userNameLower = "";          // userName in lower case
    std::optional<std::string> userPicture;  // address of the profile picture; absent: none
    std::string country = "";                // country code; flags are named by its upper case
    std::string language = "";               // "en", "da", "nl", "se", "no" or "de"
    std::int32_t appVersion = 0;             // the app version that last wrote the profile
    std::vector<std::string> pushTokens;     // push device ids of the player's devices
    std::int32_t newsId = 0;                 // the news version last opened
    bool sysAdmin = false;                   // a system administrator
    std::int32_t division = 0;               // league division; 0 = none

    bool operator==(const PlayerData&) const = default;
};

core::Json ToJson(const PlayerData& record);
// Compact JSON text of the whole record, members in field order.
std::string ToJsonText(const PlayerData& record);
// Reads the members present in `json` into `record`; all or nothing (core::RecordFormatError).
void FromJson(const core::Json& json, PlayerData& record);
PlayerData PlayerDataFromJson(const core::Json& json);
PlayerData PlayerDataFromJsonText(std::string_view text);
