/*
 * Turns a popup record into text: the whole record as JSON for the log, or a single dataArray
 * value for use as an argument such as a player id.
 */
#include "client/shell/PopupData.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::ordered_json ColorJson(const ui::Color& c) {
    return nlohmann::ordered_json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}

}  // namespace

std::string PopupData::ToJson() const {
    nlohmann::ordered_json j;
    j["type"] = static_cast<int>(type);
    j["id"] = id;
    j["headLine"] = headLine;
    j["content"] = content;
    j["buttons"] = buttons;
    j["backGround"] = ColorJson(backGround);
    j["textColor"] = ColorJson(textColor);
    j["delay"] = delay;
    auto data = nlohmann::ordered_json::array();
    for (const auto& value : dataArray) {
        // Visiting pushes each value with its own type, so a number or bool is not quoted.
        std::visit([&](const auto& v) { data.push_back(v); }, value);
    }
    j["dataArray"] = data;
    j["isSysAdmin"] = isSysAdmin;
    // With the replace handler, invalid UTF-8 in a text becomes a replacement character; the
    // default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PopupData::DataText(std::size_t index) const {
    if (index >= dataArray.size()) return "";
    const PopupValue& value = dataArray[index];
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    // Only double is left here, so the get cannot fail. JSON output gives "0.5" where
    // std::to_string would give "0.500000".
    return nlohmann::ordered_json(std::get<double>(value)).dump();
}
