/*
 * Turns a stored Value into the type the caller asks for: integer and text convert into each
 * other, while NULL throws StoreError in the plain forms and becomes std::nullopt or the fallback
 * in the others.
 */
#include "server/store/Value.h"

#include <charconv>

#include "server/store/StoreError.h"

namespace server::store {

std::int64_t Value::AsInt() const {
    if (const auto* number = std::get_if<std::int64_t>(&data_)) return *number;
    if (const auto* text = std::get_if<std::string>(&data_)) {
        std::int64_t out = 0;
        const char* end = text->data() + text->size();
        // from_chars stops at the first character it can't use, so ptr == end is what refuses
        // "12a". A leading space or "+" is refused too, and a number beyond 64 bits sets ec.
        auto [ptr, ec] = std::from_chars(text->data(), end, out);
        if (ec == std::errc() && ptr == end && !text->empty()) return out;
        throw StoreError("not a whole number: \"" + *text + "\"");
    }
    throw StoreError("NULL where a number was expected");
}

std::string Value::AsText() const {
    if (const auto* text = std::get_if<std::string>(&data_)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&data_)) return std::to_string(*number);
    throw StoreError("NULL where a text was expected");
}

std::optional<std::int64_t> Value::AsOptionalInt() const {
    if (IsNull()) return std::nullopt;
    return AsInt();
}

std::optional<std::string> Value::AsOptionalText() const {
    if (IsNull()) return std::nullopt;
    return AsText();
}

std::string Value::TextOr(std::string fallback) const { return IsNull() ? std::move(fallback) : AsText(); }

std::int64_t Value::IntOr(std::int64_t fallback) const { return IsNull() ? fallback : AsInt(); }

}  // namespace server::store
