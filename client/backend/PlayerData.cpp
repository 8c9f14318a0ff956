#include "client/backend/PlayerData.h"

#include <nlohmann/json.hpp>

std::string ToJsonText(const PlayerData& r) {
    nlohmann::ordered_json j;
    j["fullProfile"] = r.fullProfile;
    j["userId"] = r.userId;
    j["userName"] = r.userName;
    j["email"] = r.email;
    j["userNameLower"] = r.userNameLower;
    j["userPicture"] = r.userPicture ? nlohmann::ordered_json(*r.userPicture) : nlohmann::ordered_json(nullptr);
    j["country"] = r.country;
    j["language"] = r.language;
    j["appVersion"] = r.appVersion;
    j["pushTokens"] = r.pushTokens;
    j["newsId"] = r.newsId;
    j["sysAdmin"] = r.sysAdmin;
    j["division"] = r.division;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
