#include "client/backend/PlayerData.h"

#include <nlohmann/json.hpp>

std::string ToJsonText(const PlayerData& record) {
    nlohmann::ordered_json j;
    j["fullProfile"] = record.fullProfile;
    j["userId"] = record.userId;
    j["userName"] = record.userName;
    j["email"] = record.email;
    j["userNameLower"] = record.userNameLower;
    if (record.userPicture) {
        j["userPicture"] = *record.userPicture;
    } else {
        j["userPicture"] = nullptr;
    }
    j["country"] = record.country;
    j["language"] = record.language;
    j["appVersion"] = record.appVersion;
    j["pushTokens"] = record.pushTokens;
    j["newsId"] = record.newsId;
    j["sysAdmin"] = record.sysAdmin;
    j["division"] = record.division;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
