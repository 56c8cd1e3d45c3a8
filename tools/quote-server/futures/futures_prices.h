// The prices of the futures: every contract of a product follows the product's own course
// (pulled back towards the product's level, so that prices stay of their real order) with a
// steady premium or discount by its distance in months, each day within its limit of the
// previous settlement and on whole ticks; trading crowds into the main contract. The
// continuous contract is the main one's course; the index the weighted mean of the contracts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/futures/futures_catalogue.h"
#include "tools/quote-server/record_builder.h"

namespace quote_server {

struct futures_role {
    enum class kind { contract, continuous, index };
    const futures_product* product = nullptr;
    kind what = kind::contract;
    std::string main_code;               // the product's main contract
    std::vector<std::string> contracts;  // the product's listed contracts, nearest first
    int order = 0;                       // a contract's place among them
};

// What a symbol of a futures market stands for; nothing for a symbol of another market or one
// whose section is not a product of the catalogue (futures_markets.h).
std::optional<futures_role> futures_role_of(const quote_fixture::market_spec& market,
                                            const quote_fixture::symbol_spec& symbol);

// The standard deviation of a product's day move, as a share: a sixth of its daily limit.
double futures_day_sd(const futures_product& product);

// A contract's share of its product's trading: most in the main one, less the further away.
double contract_weight(uint64_t seed, const futures_role& role, const std::string& code);

// A contract's day bars, `days` of them, oldest first; the amount is the volume times the
// day's mean price, which is its settlement.
std::vector<bar_values> futures_contract_bars(uint64_t seed, const futures_role& role, size_t days);

}  // namespace quote_server
