/*
 * Holds integers by key in a map and mirrors the whole map to a JSON file. The constructor loads
 * the file once; from then on reads use the map alone, while changes update the map first and then
 * call Save. Load accepts the file entirely or not at all.
 */
#include "platform/device/Preferences.h"

#include "platform/device/OwnerOnlyFile.h"
#include "platform/device/PlatformLog.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace device {

Preferences* Preferences::current = nullptr;

namespace {

constexpr const char* kFileName = "preferences.json";

}  // namespace

Preferences::Preferences(std::filesystem::path folder) : folder_(std::move(folder)) { Load(); }

std::filesystem::path Preferences::FilePath() const {
    return folder_.empty() ? std::filesystem::path() : folder_ / kFileName;
}

void Preferences::Load() {
    values_.clear();
    if (folder_.empty()) return;
    const auto path = FilePath();
    std::error_code error;
    // Without this check a first run, with no file yet, would parse empty text and be reported as
    // damage.
    if (!std::filesystem::exists(path, error)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    // A stream that failed to open has its fail bit set without the end-of-file bit, so an
    // existing file that cannot be opened counts as damaged.
    bool damaged = !in.good() && !in.eof();
    damaged = damaged || !json.is_object();
    // Values gather in a local map, so a bad entry found halfway leaves values_ empty rather than
    // partly filled.
    std::map<std::string, std::int32_t, std::less<>> read;
    if (!damaged) {
        for (const auto& [key, value] : json.items()) {
            // The range is checked at 64 bits before narrowing: 2147483648 is one above the 32-bit
            // maximum and marks the whole file as damaged, as does 1.5.
            if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
                damaged = true;
                break;
            }
            read[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
        }
    }
    if (!damaged) {
        values_ = std::move(read);
        return;
    }
    auto kept = path;
    kept += ".damaged";
    // Moving the file aside keeps the next Save from overwriting it.
    std::filesystem::rename(path, kept, error);
    PlatformLog::Write("PREFS the stored preferences in " + path.string() +
                       " are damaged and read as empty" +
                       (error ? std::string() : "; the file is kept as " + kept.string()));
}

std::int32_t Preferences::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::SetInt(std::string_view key, std::int32_t value) {
    const auto it = values_.find(key);
    // An equal value returns without a disk write. Storing 0 under an absent key still goes on,
    // since HasKey has to change even though GetInt reads 0 both ways.
    if (it != values_.end() && it->second == value) return true;
    values_[std::string(key)] = value;
    return Save();
}

// Deleting an absent key counts as success and leaves the file alone.
bool Preferences::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return true;
    values_.erase(it);
    return Save();
}

bool Preferences::DeleteAll() {
    values_.clear();
    return Save();
}

bool Preferences::Save() const {
    if (folder_.empty()) return true;
    // Starting from an object matters when the map is empty: a default json value is null, which
    // the next Load would treat as damaged.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) json[key] = value;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const auto path = FilePath();
    auto temporary = path;
    temporary += ".tmp";
    if (!WriteOwnerOnlyFile(temporary, json.dump(2) + "\n")) {
        PlatformLog::Write("PREFS cannot write " + temporary.string());
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // Logged before the remove below, which overwrites error.
        PlatformLog::Write("PREFS cannot replace " + path.string() + ": " + error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace device
