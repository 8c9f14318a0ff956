/*
 * Turns reply text into JSON and picks typed values out of it, reporting what does not fit as a
 * ReplyFault. Response parses the text and steps through the envelope with Member, while the Read
 * functions go through Present and leave a field alone when there is nothing to read. Member and
 * List return references into the value they are given, so that value must outlive the result.
 */
#include "client/backend/ReplyJson.h"

#include <limits>

namespace reply {

Json Response(const std::string& replyText) {
    // With exceptions switched off, malformed text yields a discarded value instead of a parser
    // exception.
    Json parsed = Json::parse(replyText, nullptr, false);
    if (parsed.is_discarded()) throw ReplyFault("the reply is not JSON");
    // The result is copied out on return, because both Member calls refer into the local parsed.
    return Member(Member(parsed, "data"), "response");
}

const Json& Member(const Json& json, const char* name) {
    if (!json.is_object()) throw ReplyFault(std::string("no object where \"") + name + "\" was expected");
    auto it = json.find(name);
    if (it == json.end()) throw ReplyFault(std::string("the member \"") + name + "\" is missing");
    return *it;
}

const Json& List(const Json& json, const char* what) {
    if (!json.is_array()) throw ReplyFault(std::string(what) + " is not a list");
    return json;
}

std::string Text(const Json& json) { return json.is_string() ? json.get<std::string>() : Dump(json); }

namespace {
// Absent and null members both give nullptr; any other result points into object.
const Json* Present(const Json& object, const char* name) {
    if (!object.is_object()) throw ReplyFault(std::string("no object where \"") + name + "\" was expected");
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}
}  // namespace

void ReadText(const Json& object, const char* name, std::string& field) {
    if (const Json* member = Present(object, name)) {
        if (!member->is_string()) throw ReplyFault(std::string("\"") + name + "\" is not a text");
        field = member->get<std::string>();
    }
}

void ReadText(const Json& object, const char* name, std::optional<std::string>& field) {
    if (const Json* member = Present(object, name)) {
        if (!member->is_string()) throw ReplyFault(std::string("\"") + name + "\" is not a text");
        field = member->get<std::string>();
    }
}

void ReadBool(const Json& object, const char* name, bool& field) {
    if (const Json* member = Present(object, name)) {
        if (!member->is_boolean()) throw ReplyFault(std::string("\"") + name + "\" is not a boolean");
        field = member->get<bool>();
    }
}

void ReadInt(const Json& object, const char* name, std::int32_t& field) {
    if (const Json* member = Present(object, name)) field = Int32(*member, name);
}

std::int32_t Int32(const Json& json, const char* what) {
    if (json.is_number_integer()) {
        constexpr auto lo = std::numeric_limits<std::int32_t>::min();
        constexpr auto hi = std::numeric_limits<std::int32_t>::max();
        // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
        // number would be -1 and seem to fit. 3000000000 is above 2147483647 and throws, as does
        // 1.0, which is stored as a floating-point number.
        const bool fits = json.is_number_unsigned() ? json.get<std::uint64_t>() <= std::uint64_t(hi)
                                                    : json.get<std::int64_t>() >= lo && json.get<std::int64_t>() <= hi;
        if (fits) return static_cast<std::int32_t>(json.get<std::int64_t>());
    }
    throw ReplyFault(std::string("\"") + what + "\" is not a 32-bit whole number: " + Dump(json));
}

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace reply
