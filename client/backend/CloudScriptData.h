#pragma once
// The arguments of a script call: string keys mapped to a text, a 32-bit integer, a boolean
// or a list of texts, kept in the order the caller added them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using CloudScriptValue = std::variant<std::string, std::int32_t, bool, std::vector<std::string>>;

class CloudScriptData {
public:
    CloudScriptData() = default;
    CloudScriptData(std::initializer_list<std::pair<std::string, CloudScriptValue>> items);

    // A key added again keeps its place and takes the new value.
    void Add(const std::string& key, CloudScriptValue value);
    bool Contains(const std::string& key) const;
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<std::pair<std::string, CloudScriptValue>>& items() const { return items_; }

    // One compact JSON object, members in insertion order; "{}" when empty. Bytes that are not
    // UTF-8 become U+FFFD rather than failing the call.
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, CloudScriptValue>> items_;
};
