#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace server::store {

// One SQL value: NULL, a 64-bit integer or a text. Used both for statement parameters and for
// the columns of a result. Results from PostgreSQL arrive as text for every non-integer column;
// AsInt() parses a text that holds a whole number, AsText() formats an integer, so callers read
// a column the same way on both engines.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T>
    Value(T number) : data_(static_cast<std::int64_t>(number)) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    template <class T>
    Value(const std::optional<T>& maybe) {
        if (maybe) *this = Value(*maybe);
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool IsInt() const { return std::holds_alternative<std::int64_t>(data_); }
    bool IsText() const { return std::holds_alternative<std::string>(data_); }

    // Throw StoreError for NULL and for a text that is not a whole number.
    std::int64_t AsInt() const;
    // Throws StoreError for NULL.
    std::string AsText() const;
    // The text itself without a copy; null unless IsText().
    const std::string* Text() const { return std::get_if<std::string>(&data_); }
    bool AsBool() const { return AsInt() != 0; }
    // NULL becomes std::nullopt.
    std::optional<std::int64_t> AsOptionalInt() const;
    std::optional<std::string> AsOptionalText() const;
    // NULL becomes the fallback.
    std::string TextOr(std::string fallback) const;
    std::int64_t IntOr(std::int64_t fallback) const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, std::int64_t, std::string> data_;
};

}  // namespace server::store
