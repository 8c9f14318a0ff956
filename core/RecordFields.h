#pragma once
// Shared reading and writing of record members; included only by the records' own sources.
// Each record lists its fields once, in a `Fields(record, visit)` function, and both
// directions walk that list.

#include "core/RecordJson.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace core {
struct DBGame;
struct Game;
struct GameFrom;
struct GamePlayerStats;
struct GameSmall;
struct GameStatus;
struct TempTile;
}  // namespace core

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

// The fast reader (RecordText.cpp): parses `text` into this thread's document and reads members
// from it. Each returns false where it is not sure the tree reader would read the same; the
// caller then reads the text with the tree reader.
bool FastParse(std::string_view text);
bool FastRead(const char* name, OptString& value);
bool FastRead(const char* name, OptStringList& value);
bool FastRead(const char* name, int& value);
bool FastRead(const char* name, bool& value);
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

// A record from its text: the fast reader where it is sure, else the tree reader (the same
// record, and the one source of refusals and their messages).
template <class Record, class FieldList>
Record ReadRecordText(std::string_view text, FieldList fields) {
    Record record;
    if (FastParse(text)) {
        bool sure = true;
        fields(record, [&sure](const char* name, auto& value) { sure = sure && FastRead(name, value); });
        if (sure) return record;
    }
    record = Record{};
    ReadRecord(ParseRecordText(text), record, fields);
    return record;
}

// FromJsonText of each record, defined beside its field list.
DBGame ReadText(std::string_view text, DBGame*);
Game ReadText(std::string_view text, Game*);
GameFrom ReadText(std::string_view text, GameFrom*);
GamePlayerStats ReadText(std::string_view text, GamePlayerStats*);
GameSmall ReadText(std::string_view text, GameSmall*);
GameStatus ReadText(std::string_view text, GameStatus*);
TempTile ReadText(std::string_view text, TempTile*);

}  // namespace core::detail
