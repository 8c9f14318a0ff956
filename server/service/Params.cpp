/*
 * Reads single members out of a request's JSON object and turns a bad one into a 400 refusal that
 * names it. The readers look a member up through Find, refuse an absent or wrongly typed one
 * through Missing unless a fallback was given, and pass ordinary texts on to the character checks.
 * The object is not copied: lookups point into the caller's JSON, which must outlive the reader
 * and the references it hands out. JSON carried inside a text is measured for size and nesting
 * before it is parsed, and its keys and strings are checked afterwards.
 */
#include "server/service/Params.h"

#include <charconv>

#include "core/JsonDepth.h"

#include "server/service/ReasonCodes.h"
#include "server/service/RequestError.h"

namespace server {

namespace {

// The loop variable is unsigned because a signed char would make each UTF-8 byte from 0x80 up
// negative, and so "below 0x20".
bool HasControl(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

// Does not return, so callers may use the looked-up pointer right after their null check without a
// branch of their own.
void Params::Missing(const char* name, const char* what) const {
    throw RequestError(400, codes_.malformed, std::string("\"") + name + "\" must be " + what);
}

// CheckText with this reader's code.
void Params::Check(const std::string& value, const char* name, std::size_t maxBytes, bool allowEmpty) const {
    try {
        CheckText(value, name, maxBytes, allowEmpty);
    } catch (const RequestError& e) {
        // Keeps the message but swaps the code: a script reading with kScriptCodes gets 45001
        // here.
        throw RequestError(400, codes_.invalid, e.what());
    }
}

// Recursive, over values no deeper than kMaxJsonDepth: a request body and every JSON text read by
// JsonText are refused past it before they are built.
void Params::CheckTexts(const nlohmann::ordered_json& value, const std::string& where) const {
    auto refuse = [&] { throw RequestError(400, codes_.invalid, "\"" + where + "\" holds a control character"); };
    if (value.is_string()) {
        if (HasControl(value.get_ref<const std::string&>())) refuse();
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            // The key is tested before it joins the path, so the message names the enclosing
            // object and not the bad key. Arrays add no index: a bad text in {"a":[{"b":...}]}
            // under "data" is reported as "data.a.b".
            if (HasControl(key)) refuse();
            CheckTexts(member, where + "." + key);
        }
    } else if (value.is_array()) {
        for (const auto& member : value) CheckTexts(member, where);
    }
}

nlohmann::ordered_json Params::JsonText(const char* name, std::size_t maxBytes) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_string()) Missing(name, "a text");
    const std::string& text = value->get_ref<const std::string&>();
    if (text.size() > maxBytes) {
        throw RequestError(400, codes_.invalid, std::string("\"") + name + "\" is too long");
    }
    // Checked before the text is read: the checks below, and every later copy or write of the
    // value, walk it recursively.
    if (!core::JsonDepthWithin(text)) {
        throw RequestError(400, codes_.invalid,
                           std::string("\"") + name + "\" nests deeper than " + std::to_string(core::kMaxJsonDepth) +
                               " levels");
    }
    // With exceptions switched off, a failed parse gives a discarded value, which is replaced by
    // the raw text. Line breaks between the tokens of valid JSON vanish in parsing, but in a text
    // that is not JSON they remain and CheckTexts refuses them. A text of 12 comes back as a
    // number, so callers must test the type.
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) parsed = text;
    CheckTexts(parsed, name);
    return parsed;
}

nlohmann::ordered_json Params::Record(const char* name) const {
    const auto* value = Find(name);
    // An object given directly skips the size and depth limits of JsonText; its depth was already
    // limited with the request body.
    if (value != nullptr && value->is_object()) {
        CheckTexts(*value, name);
        return *value;
    }
    auto parsed = JsonText(name);
    // JsonText accepts any JSON value as well as plain text, so "[1]" or "hello" gets this far and
    // is refused here.
    if (!parsed.is_object()) Missing(name, "a JSON object");
    return parsed;
}

const nlohmann::ordered_json* Params::Find(const char* name) const {
    if (!data_.is_object()) return nullptr;
    auto it = data_.find(name);
    // A null member counts as absent, which is why the optional readers give their fallback for
    // it.
    if (it == data_.end() || it->is_null()) return nullptr;
    return &*it;
}

void Params::CheckText(const std::string& value, const char* name, std::size_t maxBytes,
                       bool allowEmpty) {
    if (value.empty() && !allowEmpty) {
        throw ScriptError(400, reason::kInvalidValue, std::string("\"") + name + "\" is empty");
    }
    if (value.size() > maxBytes) {
        throw ScriptError(400, reason::kInvalidValue,
                          std::string("\"") + name + "\" is longer than " + std::to_string(maxBytes) +
                              " bytes");
    }
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f) {
            throw ScriptError(400, reason::kInvalidValue,
                              std::string("\"") + name + "\" holds a control character");
        }
    }
    // JSON texts are checked by the parser; names from a URL are not.
    if (!IsUtf8(value)) {
        throw ScriptError(400, reason::kInvalidValue, std::string("\"") + name + "\" is not UTF-8 text");
    }
}

bool Params::IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character, such as 0x80.
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) return false;
        // Keeps the payload bits of the lead byte, then each continuation byte adds six. For C3 A9
        // the start is 3, and 3 * 64 + 0x29 gives 0xE9. C0 80 would give 0, below the least value
        // 0x80 for two bytes, and is refused.
        std::uint32_t code = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= more; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string Params::Text(const char* name, std::size_t maxBytes, bool allowEmpty) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    Check(text, name, maxBytes, allowEmpty);
    return text;
}

std::string Params::OptionalText(const char* name, const std::string& fallback,
                                 std::size_t maxBytes) const {
    const auto* value = Find(name);
    if (value == nullptr) return fallback;
    if (!value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    Check(text, name, maxBytes, true);
    return text;
}

std::string Params::Password(const char* name) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    // Length is counted in bytes, so three two-byte letters already reach the minimum. The refusal
    // carries kBadPassword whatever codes the reader was given; only a missing or non-text member
    // uses them.
    if (text.size() < 6 || text.size() > 256) {
        throw RequestError(400, reason::kBadPassword, "a password must be 6 to 256 bytes long");
    }
    return text;
}

bool Params::OptionalBool(const char* name, bool fallback) const {
    const auto* value = Find(name);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Missing(name, "true or false");
    return value->get<bool>();
}

std::int64_t Params::Integer(const char* name) const {
    const auto* value = Find(name);
    if (value != nullptr && value->is_number_integer()) return value->get<std::int64_t>();
    if (value != nullptr && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        std::int64_t number = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The number must fill the whole text: "12a" stops early, and " 12", "+12" and values
        // beyond 64 bits fail as well. All of them end in Missing.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
    }
    Missing(name, "a whole number");
}

const nlohmann::ordered_json& Params::Object(const char* name) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_object()) Missing(name, "an object");
    return *value;
}

const nlohmann::ordered_json& Params::Array(const char* name) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_array()) Missing(name, "an array");
    return *value;
}

}  // namespace server
