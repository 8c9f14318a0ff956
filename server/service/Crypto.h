#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "server/service/ServiceConfig.h"

namespace server {

// Random tokens, token hashes and password hashes (libsodium).
class Crypto {
public:
    // Call once before any other function (Service::Start does); throws when libsodium fails.
    static void Init();
    // `bytes` random bytes as lower-case hex.
    static std::string RandomHex(std::size_t bytes);
    static std::string Sha256Hex(std::string_view data);
    // argon2id in libsodium's string form (salt and cost inside).
    static std::string HashPassword(std::string_view password, const PasswordHashConfig& cost);
    static bool VerifyPassword(const std::string& hash, std::string_view password);
    // Compares in time independent of where the texts differ.
    static bool Equal(std::string_view a, std::string_view b);
};

}  // namespace server
