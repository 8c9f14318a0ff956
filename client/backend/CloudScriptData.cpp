/*
 * Collects the arguments of a script call and writes them as a JSON object. Items sit in a plain
 * vector, which keeps their order, and keys are found by linear search.
 */
#include "client/backend/CloudScriptData.h"

#include <nlohmann/json.hpp>

#include <algorithm>

CloudScriptData::CloudScriptData(std::initializer_list<std::pair<std::string, CloudScriptValue>> items) {
    // Going through Add applies its duplicate rule here too: {"a", 1}, {"a", 2} leaves one item, a
    // = 2.
    for (const auto& [key, value] : items) Add(key, value);
}

void CloudScriptData::Add(const std::string& key, CloudScriptValue value) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == key; });
    if (it != items_.end()) {
        it->second = std::move(value);
    } else {
        items_.emplace_back(key, std::move(value));
    }
}

bool CloudScriptData::Contains(const std::string& key) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item.first == key; });
}

std::string CloudScriptData::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : items_) {
        // One generic lambda serves every alternative of the variant, and the held type picks the
        // JSON type.
        std::visit([&json, &key = key](const auto& v) { json[key] = v; }, value);
    }
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
