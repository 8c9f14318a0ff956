/*
 * Moves record fields between C++ values and a JSON tree, and whole records between text and that
 * tree. On the way in, ParseRecordText checks the nesting and builds the tree, FromJson fills a
 * default record from it, and the ReadMember overloads each convert one member by the type of its
 * field. On the way out, ToJson gives a tree that DumpRecord prints. Faults found here leave as
 * RecordFormatError, with the member's name, or an empty one when the whole text is at fault.
 */
#include "core/RecordFields.h"

#include "core/Records.h"

#include <climits>

namespace core {

// The base class is initialised ahead of member_, so `member` is still whole while the message is
// built and is moved from afterwards. The name "id" gives, for example: bad record member "id":
// expected an integer, got string.
RecordFormatError::RecordFormatError(std::string member, const std::string& fault)
    : std::runtime_error(member.empty() ? "bad record: " + fault
                                        : "bad record member \"" + member + "\": " + fault),
      member_(std::move(member)) {}

namespace detail {

namespace {

// The pointer leads into `json` and holds as long as that tree is unchanged. nullptr means absent,
// which the string and list readers keep apart from a member that is present but null.
const Json* FindMember(const Json& json, const char* name) {
    auto it = json.find(name);
    return it == json.end() ? nullptr : &*it;
}

}  // namespace

// An empty optional is written as null instead of being left out. ordered_json appends a new name
// at the end, so the order of the calls becomes the order of the members in the text.
void WriteMember(Json& json, const char* name, const OptString& value) {
    json[name] = value ? Json(*value) : Json(nullptr);
}

void WriteMember(Json& json, const char* name, const OptStringList& value) {
    json[name] = value ? Json(*value) : Json(nullptr);
}

void WriteMember(Json& json, const char* name, int value) { json[name] = value; }

void WriteMember(Json& json, const char* name, bool value) { json[name] = value; }

void ReadMember(const Json& json, const char* name, OptString& value) {
    const Json* member = FindMember(json, name);
    if (!member) return;
    if (member->is_null()) {
        value.reset();
    } else if (member->is_string()) {
        value = member->get<std::string>();
    } else {
        throw RecordFormatError(name, std::string("expected a string or null, got ") + member->type_name());
    }
}

void ReadMember(const Json& json, const char* name, OptStringList& value) {
    const Json* member = FindMember(json, name);
    if (!member) return;
    if (member->is_null()) {
        value.reset();
        return;
    }
    if (!member->is_array()) {
        throw RecordFormatError(name, std::string("expected a list of strings or null, got ") +
                                          member->type_name());
    }
    // Collected aside so that a bad item halfway leaves `value` as it was: ["a", 5] is refused at
    // item 1, counting from 0. An empty JSON list gives an empty list, not a null one.
    std::vector<std::string> items;
    items.reserve(member->size());
    for (std::size_t i = 0; i < member->size(); ++i) {
        const Json& item = (*member)[i];
        if (!item.is_string()) {
            throw RecordFormatError(name, "item " + std::to_string(i) + " is " + item.type_name() +
                                              ", expected a string");
        }
        items.push_back(item.get<std::string>());
    }
    value = std::move(items);
}

void ReadMember(const Json& json, const char* name, int& value) {
    const Json* member = FindMember(json, name);
    if (!member || member->is_null()) return;
    // The unsigned test has to come first, because is_number_integer is true for unsigned numbers
    // as well. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range test
    // below.
    if (member->is_number_unsigned()) {
        const auto number = member->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT_MAX)) {
            throw RecordFormatError(name, "integer " + std::to_string(number) + " is out of range");
        }
        value = static_cast<int>(number);
    } else if (member->is_number_integer()) {
        const auto number = member->get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX) {
            throw RecordFormatError(name, "integer " + std::to_string(number) + " is out of range");
        }
        value = static_cast<int>(number);
    } else {
        // Floating-point numbers end up here even when they are whole, so 3.0 is refused.
        throw RecordFormatError(name, std::string("expected an integer, got ") + member->type_name());
    }
}

void ReadMember(const Json& json, const char* name, bool& value) {
    const Json* member = FindMember(json, name);
    if (!member || member->is_null()) return;
    if (!member->is_boolean()) {
        throw RecordFormatError(name, std::string("expected true or false, got ") + member->type_name());
    }
    value = member->get<bool>();
}

// Looking up a name in a value that is no object finds nothing, so without this test a list or a
// number would read as a record with all its members absent.
void RequireObject(const Json& json) {
    if (!json.is_object()) {
        throw RecordFormatError("", std::string("expected a JSON object, got ") + json.type_name());
    }
}

Json ParseRecordText(std::string_view text) {
    if (!JsonDepthWithin(text, kMaxRecordDepth))
        throw RecordFormatError("", "the text nests deeper than " + std::to_string(kMaxRecordDepth) + " levels");
    // Neither exception type derives from the other, so both are caught: broken syntax is a
    // parse_error, while 1e999 raises out_of_range.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw RecordFormatError("", std::string("not valid JSON: ") + error.what());
    } catch (const Json::out_of_range& error) {  // a number too large for any number type
        throw RecordFormatError("", std::string("not valid JSON: ") + error.what());
    }
}

// Bytes that are not UTF-8 are written as U+FFFD rather than failing the whole record.
std::string DumpRecord(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace detail

template <class Record>
Record FromJsonText(std::string_view text) {
    // The null pointer carries nothing but its type, which tells ReadText which record is wanted.
    return detail::ReadText(text, static_cast<Record*>(nullptr));
}

template <class Record>
Record FromJsonTree(std::string_view text) {
    // Starts from the field defaults, which absent members keep: {"place":3} read as a TempTile
    // has place 3 and zeros elsewhere.
    Record record;
    FromJson(detail::ParseRecordText(text), record);
    return record;
}

template <class Record>
std::string ToJsonText(const Record& record) {
    return detail::DumpRecord(ToJson(record));
}

// The header only declares the three templates, so each record type needs its three instantiations
// here; a type without them compiles at the caller but fails to link.
template Game FromJsonText<Game>(std::string_view text);
template Game FromJsonTree<Game>(std::string_view text);
template std::string ToJsonText<Game>(const Game& record);
template GameSmall FromJsonText<GameSmall>(std::string_view text);
template GameSmall FromJsonTree<GameSmall>(std::string_view text);
template std::string ToJsonText<GameSmall>(const GameSmall& record);
template DBGame FromJsonText<DBGame>(std::string_view text);
template DBGame FromJsonTree<DBGame>(std::string_view text);
template std::string ToJsonText<DBGame>(const DBGame& record);
template GameStatus FromJsonText<GameStatus>(std::string_view text);
template GameStatus FromJsonTree<GameStatus>(std::string_view text);
template std::string ToJsonText<GameStatus>(const GameStatus& record);
template GamePlayerStats FromJsonText<GamePlayerStats>(std::string_view text);
template GamePlayerStats FromJsonTree<GamePlayerStats>(std::string_view text);
template std::string ToJsonText<GamePlayerStats>(const GamePlayerStats& record);
template GameFrom FromJsonText<GameFrom>(std::string_view text);
template GameFrom FromJsonTree<GameFrom>(std::string_view text);
template std::string ToJsonText<GameFrom>(const GameFrom& record);
template TempTile FromJsonText<TempTile>(std::string_view text);
template TempTile FromJsonTree<TempTile>(std::string_view text);
template std::string ToJsonText<TempTile>(const TempTile& record);

}  // namespace core
