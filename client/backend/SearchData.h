/*
 * A plain record of three texts, compared member by member, with a converter to JSON and one back.
 */
#pragma once
// One hit of a player search.

#include "core/RecordJson.h"

#include <string>

class SearchData {
public:
    std::string profileId;
    std::string profileName;
    std::string pictureUrl;

    bool operator==(const SearchData&) const = default;
};

core::Json ToJson(const SearchData& record);
SearchData SearchDataFromJson(const core::Json& json);
