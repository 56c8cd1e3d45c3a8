// The transport's activity tick: 32-bit milliseconds of the injectable clock's monotonic time,
// compared by unsigned difference so that the wrap every 49 days does no harm.
#pragma once

#include <cstdint>

#include "base/clock.h"

namespace qen::net {

inline std::uint32_t tick_now() { return static_cast<std::uint32_t>(qen::clock::mono_ms()); }

}  // namespace qen::net
