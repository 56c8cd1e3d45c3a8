// The six futures markets of the installation: per exchange its configuration (names,
// trading day, item lists), one section per product (its abbreviation forms the continuous
// and index codes, its main symbol is the main contract, its hours come from a SectionConfig
// entry of its kind), and the symbols: the listed contracts, the continuous contract and the
// index of every product.
#pragma once

#include <cstdint>
#include <vector>

#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/futures/futures_catalogue.h"

namespace quote_server {

// The futures markets in the order the installation lists them.
std::vector<uint8_t> futures_market_ids();

// One exchange's market on `day`. `contracts_per_product` keeps at most that many listed
// contracts of each product, the main one always among them (below 1: the main one only),
// so that tests can make small markets.
quote_fixture::market_spec futures_exchange_market(uint8_t market, const qen::xdate& day, int contracts_per_product);

// The SectionConfig entry id of a kind of trading day, and its times.
int32_t hours_config_id(futures_hours hours);
quote_fixture::section_times hours_times(futures_hours hours);

}  // namespace quote_server
