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

}  // namespace quote_server
