// Numbers nobody can foresee, for what must not follow the seed of the generated market (the
// session keys): from the system's secure random source.
#pragma once

#include <cstdint>
#include <optional>

namespace quote_server {

// Eight random bytes from getrandom; nullopt when the source fails.
std::optional<uint64_t> secure_random_number();

}  // namespace quote_server
