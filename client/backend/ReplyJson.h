#pragma once
// Reading the replies of the game scripts: the envelope ("data" -> "response"), members that a
// handler cannot do without, and the plain records the handlers build. A reply that lacks what
// a handler reads throws ReplyFault, which ends that handler's work without an event.

#include "core/RecordJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace reply {

using Json = nlohmann::ordered_json;

class ReplyFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the whole reply text and returns "data" -> "response" of it.
Json Response(const std::string& replyText);

// The member `name` of an object; throws when `json` is no object or lacks it.
const Json& Member(const Json& json, const char* name);
// `json` itself when it is a list.
const Json& List(const Json& json, const char* what);
// A JSON string's content; anything else as its compact JSON text.
std::string Text(const Json& json);

// Optional record fields: an absent or null member keeps the field's value; any other type than
// the field's throws.
void ReadText(const Json& object, const char* name, std::string& field);
void ReadText(const Json& object, const char* name, std::optional<std::string>& field);
void ReadBool(const Json& object, const char* name, bool& field);
void ReadInt(const Json& object, const char* name, std::int32_t& field);
// A required JSON integer within 32 bits.
std::int32_t Int32(const Json& json, const char* what);

// Compact JSON text that never throws on bytes that are not UTF-8.
std::string Dump(const Json& json);

}  // namespace reply
