#pragma once
// The service's only source of chance: who moves first and the secret order of the bag.
// Production draws from the operating system's cryptographic source; tests inject a seeded one.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Tiles.h"

namespace server::match {

// 64 random bits per call.
using RandomBits = std::function<std::uint64_t()>;

// Bits from libsodium's randombytes (the kernel's CSPRNG).
RandomBits SecureRandomBits();
// A reproducible stream for tests and benchmarks.
RandomBits SeededRandomBits(std::uint64_t seed);

// A uniform random bit generator over a RandomBits, for std::shuffle and the distributions.
class BitSource {
public:
    using result_type = std::uint64_t;
    explicit BitSource(RandomBits bits) : bits_(std::move(bits)) {}
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
    result_type operator()() { return bits_(); }

private:
    RandomBits bits_;
};

// Puts the bag into a fresh uniformly random order.
void ShuffleBag(std::vector<core::Tile>& bag, BitSource& random);

}  // namespace server::match
