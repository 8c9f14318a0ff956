/*
 * Converts the player's profile to and from JSON. A single field table, Fields, drives both
 * directions: it hands each member name and field to a visitor, and overloading on the field's
 * type picks the matching Read or Write. Reading works on a copy that replaces the record only
 * when every member was accepted. The text functions wrap this with parsing and dumping.
 */
#include "client/backend/PlayerData.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

using core::Json;
using core::RecordFormatError;

// Record is a template parameter so that the same table serves a const record for writing and a
// mutable one for reading. A new field needs one line here to be both saved and loaded; a field
// type without a fitting Read overload does not compile.
template <class Record, class Visit>
void Fields(Record& record, Visit&& visit) {
    visit("fullProfile", record.fullProfile);
    visit("userId", record.userId);
    visit("userName", record.userName);
    visit("email", record.email);
    visit("userNameLower", record.userNameLower);
    visit("userPicture", record.userPicture);
    visit("country", record.country);
    visit("language", record.language);
    visit("appVersion", record.appVersion);
    visit("pushTokens", record.pushTokens);
    visit("newsId", record.newsId);
    visit("sysAdmin", record.sysAdmin);
    visit("division", record.division);
}

std::string Fault(const char* expected, const Json& member) {
    return std::string("expected ") + expected + ", got " + member.type_name();
}

// Null reads as absent everywhere except for the one nullable text.
const Json* Present(const Json& json, const char* name) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) return nullptr;
    return &*it;
}

void Read(const Json& json, const char* name, bool& value) {
    const Json* member = Present(json, name);
    if (!member) return;
    if (!member->is_boolean()) throw RecordFormatError(name, Fault("a boolean", *member));
    value = member->get<bool>();
}

void Read(const Json& json, const char* name, std::int32_t& value) {
    const Json* member = Present(json, name);
    if (!member) return;
    if (!member->is_number_integer()) throw RecordFormatError(name, Fault("an integer", *member));
    // The unsigned form is compared as unsigned, so huge values cannot wrap into range: 2147483647
    // is accepted and 2147483648 is refused. Only after this test is the narrowing cast lossless.
    const bool fits = member->is_number_unsigned()
                          ? member->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                          : member->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                member->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) throw RecordFormatError(name, "integer " + member->dump() + " is out of range");
    value = static_cast<std::int32_t>(member->get<std::int64_t>());
}

void Read(const Json& json, const char* name, std::string& value) {
    const Json* member = Present(json, name);
    if (!member) return;
    if (!member->is_string()) throw RecordFormatError(name, Fault("a string", *member));
    value = member->get<std::string>();
}

// Here null and absent differ: null clears the value, while an absent member keeps it. Present
// would merge the two cases, so it is not used.
void Read(const Json& json, const char* name, std::optional<std::string>& value) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (it->is_null()) {
        value.reset();
        return;
    }
    if (!it->is_string()) throw RecordFormatError(name, Fault("a string or null", *it));
    value = it->get<std::string>();
}

void Read(const Json& json, const char* name, std::vector<std::string>& value) {
    const Json* member = Present(json, name);
    if (!member) return;
    if (!member->is_array()) throw RecordFormatError(name, Fault("a list of strings", *member));
    std::vector<std::string> items;
    items.reserve(member->size());
    for (const Json& item : *member) {
        if (!item.is_string()) throw RecordFormatError(name, "an item is " + std::string(item.type_name()) + ", expected a string");
        items.push_back(item.get<std::string>());
    }
    value = std::move(items);
}

// Chosen over the template below for the optional field, because a non-template overload wins when
// both match equally well.
void Write(Json& json, const char* name, const std::optional<std::string>& value) {
    json[name] = value ? Json(*value) : Json(nullptr);
}

template <class Value>
void Write(Json& json, const char* name, const Value& value) {
    json[name] = value;
}

}  // namespace

core::Json ToJson(const PlayerData& record) {
    Json json = Json::object();
    Fields(record, [&json](const char* name, const auto& value) { Write(json, name, value); });
    return json;
}

std::string ToJsonText(const PlayerData& record) {
    // Bytes that are not UTF-8 (a name typed on some keyboard) must not fail the save.
    return ToJson(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void FromJson(const core::Json& json, PlayerData& record) {
    if (!json.is_object()) throw RecordFormatError("", Fault("an object", json));
    // The copy also carries the current values, so members missing from the JSON keep what the
    // record held.
    PlayerData read = record;
    Fields(read, [&json](const char* name, auto& value) { Read(json, name, value); });
    record = std::move(read);
}

PlayerData PlayerDataFromJson(const core::Json& json) {
    PlayerData record;
    FromJson(json, record);
    return record;
}

PlayerData PlayerDataFromJsonText(std::string_view text) {
    // With exceptions turned off, a syntax error yields a discarded value; the next line turns it
    // into the same error type that a malformed record raises.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw RecordFormatError("", "the text is not JSON");
    return PlayerDataFromJson(json);
}
