#include "client/backend/PlayerData.h"

#include <nlohmann/json.hpp>

std::string PlayerData::ToJson() const {
    nlohmann::ordered_json j;
    j["fullProfile"] = fullProfile;
    j["userId"] = userId;
    j["userName"] = userName;
    j["email"] = email;
    j["userNameLower"] = userNameLower;
    if (userPicture) {
        j["userPicture"] = *userPicture;
    } else {
        j["userPicture"] = nullptr;
    }
    j["country"] = country;
    j["language"] = language;
    j["appVersion"] = appVersion;
    j["pushTokens"] = pushTokens;
    j["newsId"] = newsId;
    j["sysAdmin"] = sysAdmin;
    j["division"] = division;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
