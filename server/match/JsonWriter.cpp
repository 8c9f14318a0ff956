#include "server/match/JsonWriter.h"

#include <nlohmann/json.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace server::match {
namespace {

// True when the text holds a byte RapidJSON escapes differently from nlohmann (a control
// character other than \b \f \n \r \t, which it writes with upper-case hex digits).
bool NeedsOwnEscape(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 && c != '\b' && c != '\f' && c != '\n' && c != '\r' && c != '\t') return true;
    return false;
}

// As dump() does, a text that is not UTF-8 is refused rather than written.
[[noreturn]] void NotUtf8() {
    throw nlohmann::json::type_error::create(316, "a text to write is not valid UTF-8", nullptr);
}

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF, and
// no sequence cut off at the end of the text.
void RequireUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80) continue;
        int more = 0;
        unsigned char low = 0x80, high = 0xbf;  // the range of the byte after the first
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            if (c == 0xe0) low = 0xa0;
            if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;
        } else {
            NotUtf8();
        }
        if (end - p < more || *p < low || *p > high) NotUtf8();
        ++p;
        for (int i = 1; i < more; ++i, ++p)
            if (*p < 0x80 || *p > 0xbf) NotUtf8();
    }
}

std::string Escaped(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace

// Room for a whole stored match at once, so the buffer is not grown step by step.
constexpr std::size_t kFirstCapacity = 4096;

struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer{nullptr, kFirstCapacity};
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};

    void Text(std::string_view text, bool key) {
        RequireUtf8(text);
        if (!NeedsOwnEscape(text)) {
            auto size = static_cast<rapidjson::SizeType>(text.size());
            key ? writer.Key(text.data(), size) : writer.String(text.data(), size);
            return;
        }
        const std::string escaped = Escaped(text);
        writer.RawValue(escaped.data(), escaped.size(), rapidjson::kStringType);
    }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() { impl_->writer.StartObject(); }
void JsonWriter::EndObject() { impl_->writer.EndObject(); }
void JsonWriter::BeginArray() { impl_->writer.StartArray(); }
void JsonWriter::EndArray() { impl_->writer.EndArray(); }
void JsonWriter::Key(std::string_view name) { impl_->Text(name, true); }
void JsonWriter::String(std::string_view text) { impl_->Text(text, false); }
void JsonWriter::Int(std::int64_t value) { impl_->writer.Int64(value); }
void JsonWriter::Bool(bool value) { impl_->writer.Bool(value); }
void JsonWriter::Null() { impl_->writer.Null(); }

void JsonWriter::Strings(const std::vector<std::string>& texts) {
    BeginArray();
    for (const auto& text : texts) String(text);
    EndArray();
}

std::string JsonWriter::Take() {
    std::string text(impl_->buffer.GetString(), impl_->buffer.GetSize());
    impl_->buffer.Clear();
    impl_->writer.Reset(impl_->buffer);
    return text;
}

void JsonWriter::AppendTo(std::string& out) {
    out.append(impl_->buffer.GetString(), impl_->buffer.GetSize());
    Clear();
}

void JsonWriter::Clear() {
    impl_->buffer.Clear();
    impl_->writer.Reset(impl_->buffer);
}

}  // namespace server::match
