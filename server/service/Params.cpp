#include "server/service/Params.h"

#include <charconv>

#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"

namespace server {

namespace {

[[noreturn]] void Missing(const char* name, const char* what) {
    throw ScriptError(400, reason::kMalformed, std::string("\"") + name + "\" must be " + what);
}

}  // namespace

const nlohmann::ordered_json* Params::Find(const char* name) const {
    if (!data_.is_object()) return nullptr;
    auto it = data_.find(name);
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
}

std::string Params::Text(const char* name, std::size_t maxBytes, bool allowEmpty) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    CheckText(text, name, maxBytes, allowEmpty);
    return text;
}

std::string Params::OptionalText(const char* name, const std::string& fallback,
                                 std::size_t maxBytes) const {
    const auto* value = Find(name);
    if (value == nullptr) return fallback;
    if (!value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    CheckText(text, name, maxBytes, true);
    return text;
}

std::string Params::Password(const char* name) const {
    const auto* value = Find(name);
    if (value == nullptr || !value->is_string()) Missing(name, "a text");
    std::string text = value->get<std::string>();
    if (text.size() < 6 || text.size() > 256) {
        throw ScriptError(400, reason::kBadPassword, "a password must be 6 to 256 bytes long");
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
