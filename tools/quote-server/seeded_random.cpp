#include "tools/quote-server/seeded_random.h"

namespace quote_server {

seeded_random::seeded_random(uint64_t seed, const std::string& name) : m_state(seed)
{
    // FNV-1a of the name folded into the seed.
    m_state ^= name_hash(name);
}

}  // namespace quote_server
