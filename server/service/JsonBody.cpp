#include "server/service/JsonBody.h"

#include <cmath>
#include <cstdint>

#include <simdjson.h>

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// The tree reader: the one source of what a body reads as, refusals included. A text nesting
// deeper than the limit is refused before anything is built.
Json TreeParse(const std::string& text) {
    if (!core::JsonDepthWithin(text, JsonBody::kMaxDepth)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

// The fast reader goes no deeper than this (well inside kMaxDepth); a deeper body is read by
// the tree reader, which decides.
constexpr std::size_t kFastDepth = 16;
// Larger bodies (pictures' metadata, whole records) go to the tree reader, so that no worker's
// reader keeps a large buffer.
constexpr std::size_t kFastBytes = 64 * 1024;

struct FastReader {
    simdjson::dom::parser parser;
    FastReader() {
        // Without the room, every parse fails and the tree reader reads everything.
        if (parser.allocate(4096, kFastDepth) != simdjson::SUCCESS) return;
    }
};

// Copies simdjson's document into the tree the tree reader would have built, or says false
// where it is not sure they agree (then the tree reader reads the text).
bool Convert(simdjson::dom::element element, Json& out, bool mayHoldMinusZero) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::OBJECT: {
        out = Json::object();
        for (auto [key, value] : simdjson::dom::object(element)) {
            // A repeated member: the last value in the first one's place, as the tree reader does.
            if (!Convert(value, out[std::string(key)], mayHoldMinusZero)) return false;
        }
        return true;
    }
    case element_type::ARRAY: {
        out = Json::array();
        for (auto value : simdjson::dom::array(element)) {
            out.push_back(Json());
            if (!Convert(value, out.back(), mayHoldMinusZero)) return false;
        }
        return true;
    }
    case element_type::STRING:
        out = std::string(std::string_view(element));
        return true;
    case element_type::INT64: {
        const std::int64_t value = std::int64_t(element);
        // The tree reader keeps a sign: "-0" is a signed zero to it, "0" an unsigned one.
        if (value == 0 && mayHoldMinusZero) return false;
        if (value >= 0)
            out = static_cast<std::uint64_t>(value);
        else
            out = value;
        return true;
    }
    case element_type::UINT64:
        out = std::uint64_t(element);
        return true;
    case element_type::DOUBLE:
        out = double(element);
        return true;
    case element_type::BOOL:
        out = bool(element);
        return true;
    case element_type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return false;
}

}  // namespace

nlohmann::ordered_json JsonBody::Parse(const std::string& text) {
    if (!core::JsonDepthWithin(text, kMaxDepth)) return Json(Json::value_t::discarded);
    thread_local FastReader reader;
    simdjson::dom::element document;
    if (text.size() <= kFastBytes && reader.parser.parse(text).get(document) == simdjson::SUCCESS) {
        Json tree;
        if (Convert(document, tree, text.find("-0") != std::string::npos)) return tree;
    }
    // Not JSON to simdjson (or not plainly the same tree): the tree reader gives the value or
    // the refusal it always gave.
    return TreeParse(text);
}

nlohmann::ordered_json JsonBody::ParseTree(const std::string& text) { return TreeParse(text); }

}  // namespace server
