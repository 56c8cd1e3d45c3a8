/*
 * Makes up daily bars for futures contracts, repeatable from a seed. futures_role_of first finds
 * which catalogue product a symbol belongs to and where it stands among the section's contracts.
 * futures_contract_bars then lays the contract's premium and a small swing of its own over a price
 * course shared by the whole product, and holds each day within the limit around the previous
 * settlement. Volume comes from the product's daily turnover, split between contracts by
 * contract_weight. Random streams are keyed by a label with market and code, so the results don't
 * depend on the order in which symbols are asked for.
 */
#include "tools/quote-server/futures/futures_prices.h"

#include <algorithm>
#include <cmath>

#include "base/common/xstr.h"
#include "tools/quote-server/futures/futures_contracts.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

namespace quote_server {

namespace {

// How strongly a product's price is pulled back to its level each day: with a day's move of
// sd s it keeps within about s / sqrt(2 x 0.01), some 7 sd, of the level.
constexpr double pull_to_level = 0.01;

double mean_price(const bar_values& bar) { return (bar.open + bar.high + bar.low + bar.close) / 4; }

// The product's course, one value a day, around its level.
std::vector<double> product_course(uint64_t seed, const futures_product& product, size_t days)
{
    // Keyed by the product and not the contract, so that all its contracts follow the same course.
    seeded_random random(seed, "futures course " + std::to_string(product.market) + product.code);
    const double sd = futures_day_sd(product);
    std::vector<double> course(days);
    double log_value = std::log(product.level) + random.centred(sd * 3);
    for (size_t d = 0; d < days; ++d) {
        // Working in logs keeps prices positive and makes the pull proportional: a value 0.10
        // above the level's log is drawn back by 0.001 before the day's random move is added.
        log_value += pull_to_level * (std::log(product.level) - log_value) + random.centred(sd);
        course[d] = std::exp(log_value);
    }
    return course;
}

}  // namespace

std::optional<futures_role> futures_role_of(const quote_fixture::market_spec& market,
                                            const quote_fixture::symbol_spec& symbol)
{
    const auto section = std::find_if(market.sections.begin(), market.sections.end(),
                                      [&](const auto& s) { return s.id == symbol.secid; });
    if (section == market.sections.end())
        return std::nullopt;
    // A section the catalogue wrote: the product's abbreviation and name.
    const futures_product* product = nullptr;
    // Section names are stored in GBK, so the catalogue's name is converted before comparing.
    // Abbreviation and name must both match, else the symbol gets no role.
    for (const auto* p : products_of(market.id))
        if (product_abbreviation(*p) == section->abbreviation && XStr::UTF82GBK(p->full_name) == section->name)
            product = p;
    if (!product)
        return std::nullopt;
    futures_role role;
    role.product = product;
    role.main_code = section->main_code;
    // The section's contracts are collected in symbol order, leaving out the two derived codes.
    // The position is taken before the push, so the first contract has order 0.
    for (const auto& s : market.symbols)
        if (s.secid == symbol.secid && s.code != continuous_code(*product) && s.code != index_code(*product)) {
            if (s.code == symbol.code)
                role.order = static_cast<int>(role.contracts.size());
            role.contracts.push_back(s.code);
        }
    if (symbol.code == continuous_code(*product))
        role.what = futures_role::kind::continuous;
    else if (symbol.code == index_code(*product))
        role.what = futures_role::kind::index;
    return role;
}

// A limit of 0.07 gives about 0.0117, which puts the daily limit six sd away.
double futures_day_sd(const futures_product& product) { return product.limit / 6; }

double contract_weight(uint64_t seed, const futures_role& role, const std::string& code)
{
    if (code == role.main_code)
        return 1;
    // Other contracts weigh less the further they stand from the main one in the list: a draw of
    // 0.2 two places away gives 0.1. The draw is keyed by the code, so repeated calls agree, which
    // the shares in futures_contract_bars rely on. The floor of 1 prevents a division by zero when
    // neither code is in the list.
    const auto at = std::find(role.contracts.begin(), role.contracts.end(), code);
    const auto main = std::find(role.contracts.begin(), role.contracts.end(), role.main_code);
    const auto distance = std::abs(static_cast<int>(at - main));
    seeded_random random(seed, "futures weight " + std::to_string(role.product->market) + code);
    return random.between(0.1, 0.3) / std::max<int>(distance, 1);
}

std::vector<bar_values> futures_contract_bars(uint64_t seed, const futures_role& role, size_t days)
{
    const futures_product& product = *role.product;
    const std::string market = std::to_string(product.market);
    const std::string code =
        role.contracts.empty() ? product.code : role.contracts[static_cast<size_t>(role.order)];
    const std::vector<double> course = product_course(seed, product, days);
    const double sd = futures_day_sd(product);
    // A premium (contango) or discount (backwardation) for each month further out, the same
    // for all the product's contracts.
    const double carry = seeded_random(seed, "futures carry " + market + product.code).between(-0.006, 0.006);
    // Grows with the position in the list: a carry of 0.004 at order 3 gives 1.012.
    const double premium = 1 + carry * role.order;
    double weights = 0;
    for (const auto& c : role.contracts)
        weights += contract_weight(seed, role, c);
    // Turnover divided by the value of one lot gives the product's lots a day, of which the
    // contract takes its share by weight. At level 4000 and size 10, a turnover of 4 billion makes
    // 100000 lots; a weight of 1 out of 2 gets 50000.
    const double lots = product.turnover / (product.level * product.contract_size) *
                        contract_weight(seed, role, code) / std::max(weights, 1e-9);

    seeded_random random(seed, "futures days " + market + code);
    std::vector<bar_values> bars;
    bars.reserve(days);
    double own = 0;  // the contract's own small swing around the product's course, in logs
    double settlement = 0, close = 0;
    for (size_t d = 0; d < days; ++d) {
        // Keeping nine tenths of yesterday's swing stops the contract from drifting away from the
        // product.
        own = own * 0.9 + random.centred(sd / 5);
        const double target = course[d] * premium * std::exp(own);
        // The first day has no day before it, so a previous settlement and close are made up near
        // the target.
        if (d == 0)
            settlement = close = on_tick(target * (1 + random.centred(sd)), product.tick);
        // Must come before the settlement is replaced below, as the limit counts from the previous
        // day's.
        const price_band band = day_band(settlement, product.limit, product.tick);
        bar_values bar;
        // Opens about 30% of the way from the last close to the target: from 100 towards 110 that
        // is 103, before noise, rounding and the limit.
        bar.open = band.clamp(on_tick(close + (target - close) * 0.3 + close * random.centred(sd * 0.3), product.tick));
        bar.close = band.clamp(on_tick(target, product.tick));
        // Starting from the higher of open and close and only scaling up keeps the high from
        // falling below either; the low mirrors this.
        bar.high = band.clamp(
            on_tick(std::max(bar.open, bar.close) * (1 + std::abs(random.centred(sd / 2))), product.tick));
        bar.low = band.clamp(
            on_tick(std::min(bar.open, bar.close) * (1 - std::abs(random.centred(sd / 2))), product.tick));
        const double move = std::abs(bar.close - close) / close;
        // Larger moves bring more trading: a 2% move raises volume by 16% before the random
        // factor, and at least one lot trades.
        bar.volume = std::max(1.0, std::floor(lots * (1 + 8 * move) * random.between(0.6, 1.4)));
        // The settlement is the day's mean price on a whole tick.
        settlement = on_tick(mean_price(bar), product.tick);
        bar.amount = bar.volume * settlement;
        bars.push_back(bar);
        close = bar.close;
    }
    return bars;
}

}  // namespace quote_server
