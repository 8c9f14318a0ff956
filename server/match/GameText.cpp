#include "server/match/GameText.h"

#include <nlohmann/json.hpp>

#include "server/match/JsonWriter.h"

namespace server::match {
namespace {

class WriterSink final : public core::RecordSink {
public:
    explicit WriterSink(JsonWriter& writer) : writer_(writer) {}

    void Member(const char* name, const core::OptString& value) override {
        writer_.Key(name);
        value ? writer_.String(*value) : writer_.Null();
    }
    void Member(const char* name, const core::OptStringList& value) override {
        writer_.Key(name);
        value ? writer_.Strings(*value) : writer_.Null();
    }
    void Member(const char* name, int value) override { writer_.Member(name, value); }
    void Member(const char* name, bool value) override { writer_.Member(name, value); }

private:
    JsonWriter& writer_;
};

}  // namespace

void AppendGameText(const core::Game& game, std::string& out) {
    // One writer per thread: its buffer is kept from call to call.
    thread_local JsonWriter writer;
    try {
        WriterSink sink(writer);
        writer.BeginObject();
        core::WriteFields(game, sink);
        writer.EndObject();
        writer.AppendTo(out);
    } catch (const nlohmann::json::type_error&) {
        // Not UTF-8 somewhere: the tree writes it with replacements, as the replies always did.
        writer.Clear();
        out += core::ToJson(game).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

}  // namespace server::match
