#pragma once
// Shared reading and writing of record members; included only by the records' own sources.
// Each record lists its fields once, in a `Fields(record, visit)` function, and both
// directions walk that list.

#include "core/RecordJson.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace core::detail {

void WriteMember(Json& json, const char* name, const OptString& value);
void WriteMember(Json& json, const char* name, const OptStringList& value);
void WriteMember(Json& json, const char* name, int value);
void WriteMember(Json& json, const char* name, bool value);

void ReadMember(const Json& json, const char* name, OptString& value);
void ReadMember(const Json& json, const char* name, OptStringList& value);
void ReadMember(const Json& json, const char* name, int& value);
void ReadMember(const Json& json, const char* name, bool& value);

void RequireObject(const Json& json);
Json ParseRecordText(std::string_view text);
std::string DumpRecord(const Json& json);

template <class Record, class FieldList>
Json WriteRecord(const Record& record, FieldList fields) {
    Json json = Json::object();
    fields(record, [&json](const char* name, const auto& value) { WriteMember(json, name, value); });
    return json;
}

// All or nothing: the members are read into a copy that replaces the record only on success.
template <class Record, class FieldList>
void ReadRecord(const Json& json, Record& record, FieldList fields) {
    RequireObject(json);
    Record read = record;
    fields(read, [&json](const char* name, auto& value) { ReadMember(json, name, value); });
    record = std::move(read);
}

}  // namespace core::detail
