#include "tools/quote-server/seeded_random.h"

namespace quote_server {

seeded_random::seeded_random(uint64_t seed, const std::string& name) : m_state(seed)
{
    // FNV-1a of the name folded into the seed.
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ULL;
    m_state ^= hash;
}

uint64_t seeded_random::next()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double seeded_random::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double seeded_random::between(double low, double high) { return low + (high - low) * unit(); }

uint32_t seeded_random::below(uint32_t bound) { return bound ? static_cast<uint32_t>(next() % bound) : 0; }

double seeded_random::centred(double sd)
{
    // Four uniform draws add up to a variance of 1/3 around 2.
    constexpr double unit_sd = 1.7320508075688772;  // the square root of 3
    double sum = 0;
    for (int i = 0; i < 4; ++i)  // one draw after the other: the same sum on every compiler
        sum += unit();
    return (sum - 2) * unit_sd * sd;
}

}  // namespace quote_server
