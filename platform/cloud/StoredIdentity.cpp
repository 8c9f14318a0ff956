/*
 * Keeps three identity strings in memory and mirrors them to a JSON file. Load picks the folder
 * and replaces the strings with what the file holds; later changes go through Save, which rewrites
 * the whole file. Load has to come first for anything to reach the disk, because until then the
 * folder is empty and Save succeeds without writing.
 */
#include "platform/cloud/StoredIdentity.h"

#include "platform/device/OwnerOnlyFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace cloud {

namespace {

// A missing member and one that is not a string both come back as an empty string, so one bad
// member does not spoil the others.
std::string Member(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    return (it != json.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

}  // namespace

std::filesystem::path StoredIdentity::FilePath() const {
    return folder_.empty() ? std::filesystem::path() : folder_ / "identity.json";
}

void StoredIdentity::Load(const std::filesystem::path& folder) {
    folder_ = folder;
    // Cleared ahead of the early returns, so loading a second folder never keeps values from the
    // first.
    anonymousId_.clear();
    profileId_.clear();
    authenticationType_.clear();
    if (folder_.empty()) return;
    std::ifstream in(FilePath());
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad text gives a discarded value, which is not an object and so
    // ends at the next check.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) return;
    anonymousId_ = Member(json, "anonymousId");
    profileId_ = Member(json, "profileId");
    authenticationType_ = Member(json, "authenticationType");
}

// Memory changes before the write, so after a false result the getters already return the new
// values.
bool StoredIdentity::Set(std::string anonymousId, std::string profileId, std::string authenticationType) {
    anonymousId_ = std::move(anonymousId);
    profileId_ = std::move(profileId);
    authenticationType_ = std::move(authenticationType);
    return Save();
}

bool StoredIdentity::ClearAnonymousId() {
    anonymousId_.clear();
    return Save();
}

bool StoredIdentity::ClearProfileId() {
    profileId_.clear();
    return Save();
}

bool StoredIdentity::Save() const {
    if (folder_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const nlohmann::ordered_json json = {{"anonymousId", anonymousId_},
                                         {"profileId", profileId_},
                                         {"authenticationType", authenticationType_}};
    const auto path = FilePath();
    auto temp = path;
    temp += ".tmp";
    // The replace handler substitutes invalid UTF-8; the default handler would throw here.
    if (!device::WriteOwnerOnlyFile(temp, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return false;
    // rename sets ec afresh, so the result reflects this step and not create_directories.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

std::string StoredIdentity::NewInstallationId() {
    std::random_device device;
    std::array<unsigned, 4> words{};
    for (auto& word : words) word = device();
    std::string out;
    char buffer[9];
    for (unsigned word : words) {
        // Zero padding keeps the length fixed: 0x1f becomes "0000001f". The buffer holds those 8
        // digits and the terminator.
        std::snprintf(buffer, sizeof buffer, "%08x", word);
        out += buffer;
    }
    return out;
}

}  // namespace cloud
