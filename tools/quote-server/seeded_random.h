// A small deterministic generator (splitmix64): the same seed gives the same data on every
// machine and standard library, which the distributions of <random> do not promise.
#pragma once

#include <cstdint>
#include <string>

namespace quote_server {

class seeded_random {
public:
    explicit seeded_random(uint64_t seed) : m_state(seed) {}
    // A generator of its own for one name (a symbol code, a market) under a common seed.
    seeded_random(uint64_t seed, const std::string& name);

    uint64_t next();
    // Uniform in [0, 1).
    double unit();
    // Uniform in [low, high].
    double between(double low, double high);
    // An integer in [0, bound); 0 for a bound of 0.
    uint32_t below(uint32_t bound);
    // Around 0 with the standard deviation `sd`, bell-shaped and never beyond 3.47 sd: the
    // sum of four uniform draws, which needs no library function whose last bit may differ
    // between machines.
    double centred(double sd);

private:
    uint64_t m_state;
};

}  // namespace quote_server
