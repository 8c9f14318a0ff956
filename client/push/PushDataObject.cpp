/*
 * Reads a notification's extra data from JSON text through one helper that copies a member only
 * when it is a string, so a numeric id leaves the default.
 */
#include "client/push/PushDataObject.h"

#include <nlohmann/json.hpp>

PushDataObject PushDataObject::FromJsonText(const std::string& text) {
    PushDataObject data;
    // The false turns exceptions off, so malformed text gives a discarded value that fails the
    // object test.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return data;
    auto read = [&json](const char* name, std::string& field) {
        auto it = json.find(name);
        if (it != json.end() && it->is_string()) field = it->get<std::string>();
    };
    read("pushType", data.pushType);
    read("pushPage", data.pushPage);
    read("id", data.id);
    read("groupId", data.groupId);
    read("matchId", data.matchId);
    read("roundId", data.roundId);
    read("storyId", data.storyId);
    return data;
}
