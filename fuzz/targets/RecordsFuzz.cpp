// The match records from JSON text: every record type reads the same input.
//
// Properties: a text is either refused with RecordFormatError or read; the service's reader
// (FromJsonText, simdjson where it can) reads the same record as the tree reader, or refuses with
// the same message; a refused text leaves the record as it was; a read record written and read
// again is the same record, and its text is stable. Anything else thrown escapes and counts as a
// crash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace core;

template <class Record>
void CheckSameAsTree(std::string_view text) {
    std::optional<Record> fast, tree;
    std::string fastError, treeError;
    try {
        fast = FromJsonText<Record>(text);
    } catch (const RecordFormatError& error) {
        fastError = error.what();
    }
    try {
        tree = FromJsonTree<Record>(text);
    } catch (const RecordFormatError& error) {
        treeError = error.what();
    }
    fuzz::Check(fast == tree, "the service's reader reads what the tree reader reads", std::string(text));
    fuzz::Check(fastError == treeError, "both readers refuse alike", std::string(text) + "\n" + fastError + "\n" + treeError);
}

template <class Record>
void CheckRecord(std::string_view text, const Json* parsed) {
    CheckSameAsTree<Record>(text);
    try {
        const Record record = FromJsonText<Record>(text);
        const std::string written = ToJsonText(record);
        const Record again = FromJsonText<Record>(written);
        fuzz::Check(again == record, "a record survives writing", std::string(text) + "\n-> " + written);
        fuzz::Check(ToJsonText(again) == written, "writing a record is stable", written);
    } catch (const RecordFormatError&) {
    }
    if (parsed == nullptr) return;
    Record kept{};
    const Record before = kept;
    try {
        FromJson(*parsed, kept);
    } catch (const RecordFormatError&) {
        fuzz::Check(kept == before, "a refused record changes nothing", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json parsed = Json::parse(text, nullptr, false);
    const Json* tree = parsed.is_discarded() ? nullptr : &parsed;
    CheckRecord<Game>(text, tree);
    CheckRecord<GameSmall>(text, tree);
    CheckRecord<DBGame>(text, tree);
    CheckRecord<GameStatus>(text, tree);
    CheckRecord<GamePlayerStats>(text, tree);
    CheckRecord<GameFrom>(text, tree);
    CheckRecord<TempTile>(text, tree);
    return 0;
}
