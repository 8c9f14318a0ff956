/*
 * Supplies 64-bit random words from libsodium or a seeded engine, and shuffles the bag with them.
 */
#include "server/match/BagRandom.h"

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>

#include <sodium.h>

namespace server::match {

RandomBits SecureRandomBits() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    return [] {
        std::uint64_t bits = 0;
        randombytes_buf(&bits, sizeof bits);
        return bits;
    };
}

RandomBits SeededRandomBits(std::uint64_t seed) {
    // Shared so that copies of the returned function advance one stream instead of each replaying
    // it.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return (*engine)(); };
}

void ShuffleBag(std::vector<core::Tile>& bag, BitSource& random) { std::shuffle(bag.begin(), bag.end(), random); }

}  // namespace server::match
