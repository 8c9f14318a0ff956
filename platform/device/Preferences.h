#pragma once
// The stored preferences: whole numbers (32-bit) by key that survive restarts. A key never
// written reads 0. With a folder, the store is the file "preferences.json" in it, replaced
// whole on every change (a temporary file, then a rename), so a crash leaves the old or the new
// file, never half of one. A damaged file reads as empty, is logged, and is kept beside as
// "preferences.json.damaged"; the next change writes a fresh file. Without a folder the store
// lives in memory only (tests). Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace device {

class Preferences {
public:
    // The app's store; set by the app's composition root, null before.
    static Preferences* current;

    // Reads `folder`/preferences.json; an empty folder keeps the store in memory.
    explicit Preferences(std::filesystem::path folder = {});

    std::int32_t GetInt(std::string_view key) const;
    // Stores the value and writes the file. False (the value is still kept in memory for this
    // run) when the file could not be written; the failure is logged.
    bool SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    std::filesystem::path FilePath() const;  // empty in memory
    const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

private:
    void Load();
    bool Save() const;

    std::filesystem::path folder_;
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace device
