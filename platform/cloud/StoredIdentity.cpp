#include "platform/cloud/StoredIdentity.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace cloud {

namespace {

std::string Member(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    return (it != json.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

bool WriteOwnerOnly(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

std::filesystem::path StoredIdentity::FilePath() const {
    return folder_.empty() ? std::filesystem::path() : folder_ / "identity.json";
}

void StoredIdentity::Load(const std::filesystem::path& folder) {
    folder_ = folder;
    anonymousId_.clear();
    profileId_.clear();
    authenticationType_.clear();
    if (folder_.empty()) return;
    std::ifstream in(FilePath());
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) return;
    anonymousId_ = Member(json, "anonymousId");
    profileId_ = Member(json, "profileId");
    authenticationType_ = Member(json, "authenticationType");
}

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
    if (!WriteOwnerOnly(temp, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return false;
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
        std::snprintf(buffer, sizeof buffer, "%08x", word);
        out += buffer;
    }
    return out;
}

}  // namespace cloud
