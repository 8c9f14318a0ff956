#pragma once
// Records parsed from their stored text, kept in memory so that a text read again is not parsed
// again. An entry is found only by its key together with the exact text it was parsed from, so
// it can never be stale: whatever wrote the row (another process, a rolled-back transaction
// that put its text here first), a different text misses and is parsed afresh. Bounded: a shard
// that grows past its share is emptied. Thread-safe; locks one shard of sixteen per call.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server::scripts {

template <class T>
class ParsedCache {
public:
    explicit ParsedCache(std::size_t capacity) : perShard_(capacity / kShards + 1) {}

    // The value parsed from exactly this text under this key, or null.
    std::shared_ptr<const T> Find(const std::string& key, std::string_view text) {
        Shard& shard = ShardOf(key);
        std::lock_guard lock(shard.mutex);
        auto it = shard.entries.find(key);
        if (it == shard.entries.end() || it->second.text != text) return nullptr;
        return it->second.value;
    }

    struct Remembered {
        std::string text;
        std::shared_ptr<const T> value;
    };
    // Whatever text was put or parsed last under this key, with its value; it may be stale (the
    // row written since, elsewhere or by a transaction that rolled back).
    std::optional<Remembered> Last(const std::string& key) {
        Shard& shard = ShardOf(key);
        std::lock_guard lock(shard.mutex);
        auto it = shard.entries.find(key);
        if (it == shard.entries.end()) return std::nullopt;
        return Remembered{it->second.text, it->second.value};
    }

    void Put(const std::string& key, std::string text, std::shared_ptr<const T> value) {
        Shard& shard = ShardOf(key);
        std::lock_guard lock(shard.mutex);
        if (shard.entries.size() >= perShard_ && !shard.entries.count(key)) shard.entries.clear();
        shard.entries[key] = Entry{std::move(text), std::move(value)};
    }

    // The cached value for this text, or parse(text) remembered for next time.
    template <class Parse>
    std::shared_ptr<const T> Get(const std::string& key, std::string_view text, Parse&& parse) {
        if (auto found = Find(key, text)) return found;
        auto value = std::make_shared<const T>(parse(text));
        Put(key, std::string(text), value);
        return value;
    }

private:
    static constexpr std::size_t kShards = 16;
    struct Entry {
        std::string text;
        std::shared_ptr<const T> value;
    };
    struct alignas(64) Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };

    Shard& ShardOf(const std::string& key) { return shards_[std::hash<std::string>{}(key) % kShards]; }

    const std::size_t perShard_;
    std::array<Shard, kShards> shards_;
};

}  // namespace server::scripts
