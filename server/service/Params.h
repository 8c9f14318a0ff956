#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {

// The one reader of request members, for the service's operations and the game scripts alike.
// Every refusal is a RequestError with 400 that names the member: by default 40001 for a missing
// member or a wrong type and 40003 for a value out of range; the scripts read with their own
// code (kScriptCodes: 45001 for both).
class Params {
public:
    struct Codes {
        int malformed;
        int invalid;
    };
    static constexpr Codes kServiceCodes{40001, 40003};
    static constexpr Codes kScriptCodes{45001, 45001};

    explicit Params(const nlohmann::ordered_json& data, Codes codes = kServiceCodes) : data_(data), codes_(codes) {}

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
    // A member holding a JSON text (line breaks between its tokens are fine), parsed; a text that
    // is not JSON is taken as that text. No text inside may hold a control character.
    nlohmann::ordered_json JsonText(const char* name, std::size_t maxBytes = 256 * 1024) const;
    // An object given directly or as a JSON text, with the same check.
    nlohmann::ordered_json Record(const char* name) const;

    // 40003 unless 1..maxBytes bytes (0.. when allowEmpty) of UTF-8 without control characters.
    static void CheckText(const std::string& value, const char* name, std::size_t maxBytes,
                          bool allowEmpty);
    static bool IsUtf8(std::string_view text);

private:
    const nlohmann::ordered_json* Find(const char* name) const;
    [[noreturn]] void Missing(const char* name, const char* what) const;
    void Check(const std::string& value, const char* name, std::size_t maxBytes, bool allowEmpty) const;
    void CheckTexts(const nlohmann::ordered_json& value, const std::string& where) const;

    const nlohmann::ordered_json& data_;
    Codes codes_;
};

}  // namespace server
