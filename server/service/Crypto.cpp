/*
 * Wraps libsodium for random tokens, digests and password hashes; the functions keep no state of
 * their own and rely on sodium_init having run.
 */
#include "server/service/Crypto.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace server {

void Crypto::Init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// sodium_bin2hex writes two digits per byte and a closing NUL, so the string starts one character
// too long and loses it again: 32 bytes need 65 characters and return 64.
static std::string ToHex(const unsigned char* data, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

std::string Crypto::RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    return ToHex(buffer.data(), buffer.size());
}

std::string Crypto::Sha256Hex(std::string_view data) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return ToHex(digest, sizeof digest);
}

std::string Crypto::HashPassword(std::string_view password, const PasswordHashConfig& cost) {
    char out[crypto_pwhash_STRBYTES];
    // Costs configured below libsodium's minimum are raised to it, because the hash call rejects
    // smaller values.
    unsigned long long ops = std::max<unsigned long long>(cost.opsLimit, crypto_pwhash_OPSLIMIT_MIN);
    std::size_t mem = std::max<std::size_t>(cost.memLimitBytes, crypto_pwhash_MEMLIMIT_MIN);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool Crypto::VerifyPassword(const std::string& hash, std::string_view password) {
    // Salt and cost are read from the hash text, so passwords hashed under other cost settings
    // still verify.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool Crypto::Equal(std::string_view a, std::string_view b) {
    // sodium_memcmp takes one length for both buffers, so unequal sizes have to return first.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
