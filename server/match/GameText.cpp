#include "server/match/GameText.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "server/match/JsonWriter.h"

namespace server::match {
namespace {

// Printable ASCII other than the quote and the backslash: written as it stands, as dump()
// writes it. Nearly every text of a view is one (tile strings, ids, stamps, codes).
bool Plain(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}

// Appends straight to the reply; texts that need escaping or a UTF-8 check go through the
// JsonWriter, whose escapes are dump()'s (and which refuses a text that is not UTF-8).
class TextSink final : public core::RecordSink {
public:
    TextSink(std::string& out, JsonWriter& writer) : out_(out), writer_(writer) {}

    void Member(const char* name, const core::OptString& value) override {
        Key(name);
        value ? String(*value) : Null();
    }
    void Member(const char* name, const core::OptStringList& value) override {
        Key(name);
        if (!value) return Null();
        out_ += '[';
        bool first = true;
        for (const auto& text : *value) {
            if (!first) out_ += ',';
            first = false;
            String(text);
        }
        out_ += ']';
    }
    void Member(const char* name, int value) override {
        Key(name);
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
    }
    void Member(const char* name, bool value) override {
        Key(name);
        out_ += value ? "true" : "false";
    }

private:
    void Key(const char* name) {  // the records' member names are plain
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    void Null() { out_ += "null"; }
    void String(const std::string& text) {
        if (Plain(text)) {
            out_ += '"';
            out_ += text;
            out_ += '"';
            return;
        }
        writer_.String(text);
        writer_.AppendTo(out_);
    }

    std::string& out_;
    JsonWriter& writer_;
    bool first_ = true;
};

}  // namespace

void AppendGameText(const core::Game& game, std::string& out) {
    // One writer per thread for the texts that need escaping: its buffer is kept.
    thread_local JsonWriter writer;
    const std::size_t start = out.size();
    try {
        out += '{';
        TextSink sink(out, writer);
        core::WriteFields(game, sink);
        out += '}';
    } catch (const nlohmann::json::type_error&) {
        // Not UTF-8 somewhere: the tree writes it with replacements, as the replies always did.
        writer.Clear();
        out.resize(start);
        out += core::ToJson(game).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

}  // namespace server::match
