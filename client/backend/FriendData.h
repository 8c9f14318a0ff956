/*
 * Holds one friend as three texts, compared member by member, with free functions for JSON
 * conversion.
 */
#pragma once
// One friend in the friends list.

#include "core/RecordJson.h"

#include <string>

class FriendData {
public:
    std::string profileId;
    std::string name;
    std::string pictureUrl;

    bool operator==(const FriendData&) const = default;
};

core::Json ToJson(const FriendData& record);
FriendData FriendDataFromJson(const core::Json& json);
