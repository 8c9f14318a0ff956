#pragma once
// Compact JSON text written straight from typed values, with no document tree in between: the
// writer of the hot paths (the stored match, the views). Its bytes are those of nlohmann's
// compact dump() of the same members in the same order (strings escaped alike: \" \\ \b \f \n
// \r \t, other control characters as \u00xx in lower case, everything else as it stands).
// A text that is not valid UTF-8 throws nlohmann::json::type_error, as dump() does.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server::match {

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);
    void String(std::string_view text);
    void Int(std::int64_t value);
    void Bool(bool value);
    void Null();
    void Strings(const std::vector<std::string>& texts);
    // A member: Key(name) then the value.
    void Member(std::string_view name, std::string_view text) { Key(name), String(text); }
    void Member(std::string_view name, const char* text) { Key(name), String(text); }
    void Member(std::string_view name, const std::string& text) { Key(name), String(text); }
    void Member(std::string_view name, std::int64_t value) { Key(name), Int(value); }
    void Member(std::string_view name, int value) { Key(name), Int(value); }
    void Member(std::string_view name, bool value) { Key(name), Bool(value); }
    void Member(std::string_view name, const std::vector<std::string>& texts) { Key(name), Strings(texts); }

    // The text written so far; the writer is empty afterwards.
    std::string Take();
    // The same appended to `out`, without a string of its own; the writer is empty afterwards.
    void AppendTo(std::string& out);
    // Forgets what was written (after a refused text, say).
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server::match
