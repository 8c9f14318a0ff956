#pragma once
// The device's push identity: a secret device key, made once and kept in the profile folder
// (readable by its owner only), and the push id derived from it, which others may be given.

#include <filesystem>
#include <string>

namespace notify {

// 64 random hex digits from the operating system's random source.
std::string MakeDeviceKey();
// The key stored in `folder` ("push-device-key"), made and stored (owner-only) when there is
// none or the stored one is not a key. An empty folder keeps a fresh key in memory only. On a
// failure to store, *error says why and the key is still returned for this run.
std::string LoadOrCreateDeviceKey(const std::filesystem::path& folder, std::string* error = nullptr);
// At least 32 characters of A-Z a-z 0-9 - _ (and at most 256).
bool IsDeviceKey(const std::string& key);
// The first 32 hex digits of SHA-256(key), written 8-4-4-4-12 with "-", lower case.
std::string PushIdOf(const std::string& deviceKey);

}  // namespace notify
