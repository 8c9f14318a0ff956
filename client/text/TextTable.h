#pragma once
// One text table: text key -> text in one language.
//
// A lookup of a key the table lacks yields the key itself (so a missing text shows on screen
// as its key instead of as nothing) and writes "<key> is not in translationfile!" to the
// platform's log; the table is never changed by a lookup. Use contains() to ask first.

#include "client/text/LanguageFile.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

class TextTable {
public:
    TextTable() = default;
    // Implicit on purpose: a table is filled like a map (`TEXT = {{"ok", "OK"}}` in a test).
    TextTable(text::TextMap texts) : texts_(std::move(texts)) {}                                      // NOLINT
    TextTable(std::initializer_list<text::TextMap::value_type> texts) : texts_(texts) {}              // NOLINT
    TextTable(const std::map<std::string, std::string>& texts) : texts_(texts.begin(), texts.end()) {}  // NOLINT

    std::string operator[](std::string_view key) const { return Lookup(key); }
    std::string at(std::string_view key) const { return Lookup(key); }

    bool contains(std::string_view key) const { return texts_.find(key) != texts_.end(); }
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    bool empty() const { return texts_.empty(); }
    std::size_t size() const { return texts_.size(); }
    void clear() { texts_.clear(); }

    text::TextMap::const_iterator find(std::string_view key) const { return texts_.find(key); }
    text::TextMap::const_iterator begin() const { return texts_.begin(); }
    text::TextMap::const_iterator end() const { return texts_.end(); }
    const text::TextMap& texts() const { return texts_; }

private:
    std::string Lookup(std::string_view key) const;

    text::TextMap texts_;
};
