// The records' fast reader: simdjson's document of the text, read member by member with the same
// rules as the tree reader in RecordJson.cpp. It only ever accepts; any text it is not sure of
// (not JSON to simdjson, a raw NUL, deep nesting, a member of the wrong type, a number outside
// the int range) goes to the tree reader, which gives the record or the refusal it always gave.
#include "core/RecordFields.h"

#include <simdjson.h>

#include <climits>
#include <cstring>

namespace core::detail {

namespace {

// Texts nesting deeper than this are left to the tree reader, which applies kMaxRecordDepth
// exactly; a record itself nests two levels (an object of lists).
constexpr std::size_t kFastDepth = kMaxRecordDepth / 2;
static_assert(kFastDepth >= 2);

// One document per thread: the parser keeps its buffers from one text to the next.
struct Document {
    simdjson::dom::parser parser;
    std::vector<std::pair<std::string_view, simdjson::dom::element>> members;

    Document() {
        if (parser.allocate(4096, kFastDepth)) throw std::bad_alloc();
    }
};

Document& ThisThread() {
    thread_local Document document;
    return document;
}

// A member's value in the parsed document, or nothing.
const simdjson::dom::element* Member(const char* name) {
    const std::size_t length = std::strlen(name);
    const simdjson::dom::element* found = nullptr;
    // The tree reader keeps the last of repeated members.
    for (const auto& [key, value] : ThisThread().members) {
        if (key.size() == length && std::memcmp(key.data(), name, length) == 0) found = &value;
    }
    return found;
}

}  // namespace

bool FastParse(std::string_view text) {
    Document& document = ThisThread();
    document.members.clear();
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) return false;
    simdjson::dom::object object;
    if (document.parser.parse(text.data(), text.size()).get_object().get(object)) return false;
    for (auto field : object) document.members.emplace_back(field.key, field.value);
    return true;
}

bool FastRead(const char* name, OptString& value) {
    const auto* member = Member(name);
    if (!member) return true;
    if (member->is_null()) {
        value.reset();
        return true;
    }
    std::string_view text;
    if (member->get_string().get(text)) return false;
    value.emplace(text);
    return true;
}

bool FastRead(const char* name, OptStringList& value) {
    const auto* member = Member(name);
    if (!member) return true;
    if (member->is_null()) {
        value.reset();
        return true;
    }
    simdjson::dom::array array;
    if (member->get_array().get(array)) return false;
    std::vector<std::string> items;
    items.reserve(array.size());
    for (auto item : array) {
        std::string_view text;
        if (item.get_string().get(text)) return false;
        items.emplace_back(text);
    }
    value = std::move(items);
    return true;
}

bool FastRead(const char* name, int& value) {
    const auto* member = Member(name);
    if (!member || member->is_null()) return true;
    // Only whole numbers in range; "-0", fractions and exponents go to the tree reader.
    std::int64_t number = 0;
    if (!member->is_int64() || member->get_int64().get(number)) return false;
    if (number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

bool FastRead(const char* name, bool& value) {
    const auto* member = Member(name);
    if (!member || member->is_null()) return true;
    return !member->get_bool().get(value);
}

}  // namespace core::detail
