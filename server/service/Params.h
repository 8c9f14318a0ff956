#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

// Reads the members of a request's "data" object; every refusal is a ScriptError with 400:
// 40001 for a missing member or a wrong type, 40003 for a value out of range.
class Params {
public:
    explicit Params(const nlohmann::ordered_json& data) : data_(data) {}

    // A text of 1..maxBytes bytes (0.. when allowEmpty) without control characters.
    std::string Text(const char* name, std::size_t maxBytes = 256, bool allowEmpty = false) const;
    // As Text, but an absent or null member gives the fallback.
    std::string OptionalText(const char* name, const std::string& fallback,
                             std::size_t maxBytes = 256) const;
    // A password of 6..256 bytes (40004 otherwise).
    std::string Password(const char* name) const;
    bool OptionalBool(const char* name, bool fallback) const;
    // A whole number, or a text holding one.
    std::int64_t Integer(const char* name) const;
    const nlohmann::ordered_json& Object(const char* name) const;
    const nlohmann::ordered_json& Array(const char* name) const;

    // 40003 unless 1..maxBytes bytes (0.. when allowEmpty) of UTF-8 without control characters.
    static void CheckText(const std::string& value, const char* name, std::size_t maxBytes,
                          bool allowEmpty);
    static bool IsUtf8(std::string_view text);

private:
    const nlohmann::ordered_json* Find(const char* name) const;

    const nlohmann::ordered_json& data_;
};

}  // namespace server
