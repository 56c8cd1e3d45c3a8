// The section and symbol tables of the full market's exchanges, made from the universe.
#pragma once

#include <cstdint>

#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/universe/security_universe.h"

namespace quote_server {

// Market `base.id` (1, 2 or 0x0A) as the universe lists it: the base's hours, item lists and
// configuration, the sections the universe uses on that market (named, each with its first
// code as main symbol) and every security of them with its name and pinyin initials.
quote_fixture::market_spec universe_market(const security_universe& universe, quote_fixture::market_spec base);

}  // namespace quote_server
