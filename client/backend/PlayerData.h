#pragma once
// The player's profile (a first form: the fields and the JSON text the language choice sends;
// reading it and the handlers come with the player data store).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PlayerData {
public:
    bool fullProfile = false;
    std::string userId = "";
    std::string userName = "";
    std::string email = "";
    std::string userNameLower = "";
    std::optional<std::string> userPicture;
    std::string country = "";
    std::string language = "";
    std::int32_t appVersion = 0;
    std::vector<std::string> pushTokens;
    std::int32_t newsId = 0;
    bool sysAdmin = false;
    std::int32_t division = 0;
};

// Compact JSON text of the whole record, members in field order.
std::string ToJsonText(const PlayerData& record);
