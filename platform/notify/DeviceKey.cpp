/*
 * Makes, stores and recognises the device key and derives the push id from it.
 * LoadOrCreateDeviceKey returns the stored key when IsDeviceKey accepts it; otherwise it takes a
 * new one from MakeDeviceKey and saves it through WriteOwnerOnly. The id is computed from the key
 * alone, so it stays the same for as long as the key does.
 */
#include "platform/notify/DeviceKey.h"

#include <openssl/evp.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <random>

namespace notify {

namespace {
constexpr const char* kFileName = "push-device-key";

// Two digits a byte, high half first: 0xAF becomes "af".
std::string Hex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Writes a temporary file beside the target and renames it into place, so a failed write leaves an
// existing key file as it was. A short write counts as a failure; `error` may be null.
bool WriteOwnerOnly(const std::filesystem::path& file, const std::string& text, std::string* error) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot create " + temporary.string();
        return false;
    }
    ::fchmod(fd, 0600);  // also when the file was there with wider rights
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (written && closed) std::filesystem::rename(temporary, file, ec);
    if (!written || !closed || ec) {
        std::filesystem::remove(temporary, ec);
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}
}  // namespace

std::string MakeDeviceKey() {
    std::random_device source;  // the operating system's random source on Linux
    std::array<unsigned char, 32> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each draw fills four bytes, lowest first, so eight draws fill all 32 and give 64 hex
        // digits.
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    return Hex(bytes.data(), bytes.size());
}

bool IsDeviceKey(const std::string& key) {
    if (key.size() < 32 || key.size() > 256) return false;
    for (unsigned char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

std::string LoadOrCreateDeviceKey(const std::filesystem::path& folder, std::string* error) {
    if (folder.empty()) return MakeDeviceKey();
    const std::filesystem::path file = folder / kFileName;
    {
        std::ifstream in(file, std::ios::binary);
        std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
        if (IsDeviceKey(stored)) return stored;
    }
    std::error_code ec;
    // A failure here is not reported on its own: the file then cannot be created, and
    // WriteOwnerOnly says so.
    std::filesystem::create_directories(folder, ec);
    std::string key = MakeDeviceKey();
    WriteOwnerOnly(file, key, error);
    return key;
}

std::string PushIdOf(const std::string& deviceKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(deviceKey.data(), deviceKey.size(), digest, &length, EVP_sha256(), nullptr);
    // Sixteen bytes give the 32 digits that the groups use up: 8 + 4 + 4 + 4 + 12.
    const std::string hex = Hex(digest, 16);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

}  // namespace notify
