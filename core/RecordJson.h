#pragma once
// What every match record shares: nullable field types, the JSON type and the format error.
//
// Records travel as compact JSON objects whose member names are the field names, in declaration
// order. Reading matches names exactly (case-sensitive), ignores unknown members and leaves a
// field untouched when its member is absent. A JSON null leaves an int or bool field untouched
// too (treated as absent); for a nullable string or list it sets the field to null. Any other
// member of the wrong type refuses the whole record with RecordFormatError and changes nothing.

#include <nlohmann/json_fwd.hpp>

#include "core/JsonDepth.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace core {

using OptString = std::optional<std::string>;
using OptStringList = std::optional<std::vector<std::string>>;
using Json = nlohmann::ordered_json;

// How deeply a record text may nest (the one limit of outside JSON, kMaxJsonDepth): a deeper text
// is refused by a flat scan before any reader builds it.
inline constexpr int kMaxRecordDepth = kMaxJsonDepth;

class RecordFormatError : public std::runtime_error {
public:
    // `member` is empty when the fault is the text or the value as a whole.
    RecordFormatError(std::string member, const std::string& fault);
    const std::string& member() const { return member_; }

private:
    std::string member_;
};

// Parses `text` as a JSON object and reads the record from it; throws RecordFormatError when
// the text is not JSON, nests deeper than kMaxRecordDepth, is not an object, or a member has the
// wrong type. Instantiated for every
// record type (Game, GameSmall, DBGame, GameStatus, GamePlayerStats, GameFrom, TempTile).
// Reads with simdjson where the text is plainly a good record and falls back to the tree reader
// below for everything else, so records and refusals are exactly the tree reader's.
template <class Record>
Record FromJsonText(std::string_view text);

// The same through nlohmann's document tree alone: the reference FromJsonText is checked against.
template <class Record>
Record FromJsonTree(std::string_view text);

// Compact JSON text of any record (`ToJson(record).dump()`).
template <class Record>
std::string ToJsonText(const Record& record);

}  // namespace core
