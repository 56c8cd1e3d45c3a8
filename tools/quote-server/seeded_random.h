// A small deterministic generator (splitmix64): the same seed gives the same data on every
// machine and standard library, which the distributions of <random> do not promise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quote_server {

class seeded_random {
public:
    explicit seeded_random(uint64_t seed) : m_state(seed) {}
    // A generator of its own for one name (a symbol code, a market) under a common seed.
    seeded_random(uint64_t seed, const std::string& name);
    // The same generator as for the name whose hash `name_hash` gives: a name drawn for often
    // (a symbol's day, minute after minute) is hashed in parts, its common head once.
    static seeded_random of_name_hash(uint64_t seed, uint64_t hash) { return seeded_random(seed ^ hash); }
    // The hash of the name `head` + `tail` from the hash of `head` (FNV-1a).
    static constexpr uint64_t empty_name_hash = 1469598103934665603ULL;
    static uint64_t name_hash(std::string_view tail, uint64_t head_hash = empty_name_hash)
    {
        for (const char c : tail)
            head_hash = (head_hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return head_hash;
    }

    // The draws are inline: the full market's histories take some hundred million of them.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [low, high].
    double between(double low, double high) { return low + (high - low) * unit(); }
    // An integer in [0, bound); 0 for a bound of 0.
    uint32_t below(uint32_t bound) { return bound ? static_cast<uint32_t>(next() % bound) : 0; }
    // Around 0 with the standard deviation `sd`, bell-shaped and never beyond 3.47 sd: the
    // sum of four uniform draws, which needs no library function whose last bit may differ
    // between machines.
    double centred(double sd)
    {
        // Four uniform draws add up to a variance of 1/3 around 2.
        constexpr double unit_sd = 1.7320508075688772;  // the square root of 3
        double sum = 0;
        for (int i = 0; i < 4; ++i)  // one draw after the other: the same sum on every compiler
            sum += unit();
        return (sum - 2) * unit_sd * sd;
    }

private:
    uint64_t m_state;
};

}  // namespace quote_server
