// The sample builder's own random numbers: xoshiro256** seeded through splitmix64, with
// its own conversion to doubles, so that a seed gives the same archive on every machine and
// library version (no std:: distributions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamvok::sample {

inline uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class Rng {
  public:
    explicit Rng(uint64_t seed) {
        uint64_t s = seed;
        for (uint64_t& word : s_) word = splitmix64(s);
    }

    // An independent stream for one part of the archive: the seed mixed with stream ids.
    static Rng stream(uint64_t seed, uint64_t a, uint64_t b = 0) {
        uint64_t s = seed ^ 0x5851f42d4c957f2dULL;
        uint64_t mixed = splitmix64(s) ^ (a * 0xd1b54a32d192ed03ULL);
        mixed = splitmix64(mixed) ^ (b * 0x8cb92ba72f3d8dd7ULL);
        return Rng(mixed);
    }

    uint64_t next() {
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, 1): the top 53 bits as the mantissa.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform whole number in lo .. hi (both included).
    int64_t int_range(int64_t lo, int64_t hi) {
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        // Multiply-shift keeps the choice free of modulo bias for the small spans used here.
        const unsigned __int128 product = static_cast<unsigned __int128>(next()) * span;
        return lo + static_cast<int64_t>(static_cast<uint64_t>(product >> 64));
    }
    bool chance(double p) { return uniform() < p; }
    // Roughly normal noise in -1 .. 1 (sum of uniforms), without libm.
    double noise() { return (uniform() + uniform() + uniform() + uniform()) * 0.5 - 1.0; }

    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(int_range(0, static_cast<int64_t>(items.size()) - 1))];
    }

  private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

}  // namespace tamvok::sample
