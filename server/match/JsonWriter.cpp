#include "server/match/JsonWriter.h"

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

}  // namespace server::match
