#pragma once
// The additional data that a received notification may carry. Read and kept; nothing acts on it.

#include <string>

class PushDataObject {
public:
    std::string pushType = "";
    std::string pushPage = "";
    std::string id = "";
    std::string groupId = "";
    std::string matchId = "";
    std::string roundId = "";
    std::string storyId = "";

    bool operator==(const PushDataObject&) const = default;

    // The members of that name of a JSON object text; others and a text that is no object give
    // the defaults.
    static PushDataObject FromJsonText(const std::string& text);
};
