/*
 * Turns the product catalogue into a complete market description for one futures exchange.
 * futures_exchange_market takes the exchange's products, picks the market's own trading day from
 * the one that ends latest, and adds a time entry for each kind of hours in use. It then writes
 * one section per product, followed by that product's symbols. Sections refer to time entries by
 * the id from hours_config_id, so both sides must keep using that function. Names are held as
 * UTF-8 here and converted to GBK on their way into the description.
 */
#include "tools/quote-server/futures/futures_markets.h"

#include <algorithm>

#include "base/common/xstr.h"
#include "tools/quote-server/futures/futures_contracts.h"
#include "tools/quote-server/universe/pinyin_initials.h"

namespace quote_server {

namespace {

struct exchange {
    uint8_t market;
    const char* short_name;
    const char* ex_name;  // UTF-8
};
constexpr exchange exchanges[] = {
    {shanghai_futures_market, "SQ", "上海期货交易所"},  {dalian_futures_market, "DL", "大连商品交易所"},
    {zhengzhou_futures_market, "ZZ", "郑州商品交易所"}, {financial_futures_market, "ZJ", "中国金融期货交易所"},
    {energy_futures_market, "NY", "上海国际能源交易中心"}, {guangzhou_futures_market, "GZ", "广州期货交易所"},
};

// The order here is the order in which the time entries are written. A new kind of hours must be
// added to this list too, or sections would refer to an entry that is never written.
constexpr futures_hours all_hours[] = {futures_hours::day_only,      futures_hours::night_to_2300,
                                       futures_hours::night_to_0100, futures_hours::night_to_0230,
                                       futures_hours::stock_index,   futures_hours::treasury_bond};

// The day sessions of the commodity exchanges.
const std::vector<quote_fixture::session> commodity_day = {{90000, 101500}, {103000, 113000}, {133000, 150000}};

// How late a kind of trading day ends (a night session past midnight latest), to pick the
// market's own day: the widest of its products', so that the market closes after them all.
int day_end_rank(futures_hours hours)
{
    // The ranks serve only for comparison. day_only and stock_index both end at 15:00 and share
    // rank 0.
    switch (hours) {
    case futures_hours::night_to_0230: return 4;
    case futures_hours::night_to_0100: return 3;
    case futures_hours::night_to_2300: return 2;
    case futures_hours::treasury_bond: return 1;
    default: return 0;
    }
}

quote_fixture::symbol_spec futures_symbol(const std::string& code, const std::string& name, uint16_t section)
{
    quote_fixture::symbol_spec s = quote_fixture::plain_symbol(code, XStr::UTF82GBK(name), section);
    // Reads the name already converted to GBK, so it has to follow the construction above.
    s.pinyin = pinyin_initials(s.name);
    return s;
}

// The contracts kept of a product: the main one and the nearest others, in month order.
std::vector<futures_contract> kept_contracts(const futures_product& product, const qen::xdate& day, int most)
{
    std::vector<futures_contract> all = listed_contracts(product, day);
    std::vector<futures_contract> kept;
    // The main contract has its place set aside, and a limit below 1 leaves room for nothing else.
    // With A, B, C (main), D and a limit of 2, one other is allowed: A takes it, B is dropped, C
    // is kept without touching the count, and D is dropped.
    int others = std::max(most, 1) - 1;
    for (const auto& c : all)
        if (c.main || others-- > 0)
            kept.push_back(c);
    return kept;
}

}  // namespace

std::vector<uint8_t> futures_market_ids()
{
    std::vector<uint8_t> ids;
    for (const auto& e : exchanges)
        ids.push_back(e.market);
    return ids;
}

// Ids follow the enum's order, from 1 for day_only to 6 for treasury_bond, so reordering the enum
// renumbers the entries.
int32_t hours_config_id(futures_hours hours) { return static_cast<int32_t>(hours) + 1; }

quote_fixture::section_times hours_times(futures_hours hours)
{
    quote_fixture::section_times t;
    t.id = static_cast<uint16_t>(hours_config_id(hours));
    // A day with a night session opens the evening before, and its pre-open lies after its
    // close: the trading-time arithmetic counts the hours after midnight into the next day.
    const quote_fixture::day_times night_day = {205500, 210000, 150000, 151500};
    switch (hours) {
    case futures_hours::day_only:
        t.times = {85500, 90000, 150000, 151500};
        t.sessions = commodity_day;
        break;
    case futures_hours::night_to_2300:
    case futures_hours::night_to_0100:
    case futures_hours::night_to_0230: {
        // Times are written as HHMMSS numbers, so a close after midnight (10000 is 01:00:00) is
        // smaller than the session's start at 210000.
        const uint32_t night_close = hours == futures_hours::night_to_2300   ? 230000
                                     : hours == futures_hours::night_to_0100 ? 10000
                                                                             : 23000;
        t.times = night_day;
        // The night session goes first because it opens the trading day.
        t.sessions = {{210000, night_close}};
        t.sessions.insert(t.sessions.end(), commodity_day.begin(), commodity_day.end());
        break;
    }
    case futures_hours::stock_index:
        t.times = {92500, 93000, 150000, 151500};
        t.sessions = {{93000, 113000}, {130000, 150000}};
        break;
    case futures_hours::treasury_bond:
        t.times = {92500, 93000, 151500, 153000};
        t.sessions = {{93000, 113000}, {130000, 151500}};
        break;
    }
    return t;
}

quote_fixture::market_spec futures_exchange_market(uint8_t market, const qen::xdate& day, int contracts_per_product)
{
    quote_fixture::market_spec m;
    m.id = market;
    for (const auto& e : exchanges)
        if (e.market == market) {
            m.short_name = e.short_name;
            m.ex_name = XStr::UTF82GBK(e.ex_name);
        }
    m.tick_keep_days = 3;
    m.minute_save_count = 1000;
    m.item_lists = quote_fixture::standard_item_lists();
    const auto products = products_of(market);
    // A market without products falls back to day_only and ends up with no sections or symbols. On
    // a tie the earlier product's hours stay; stock index and treasury bond products together give
    // the 15:15 close.
    futures_hours widest = products.empty() ? futures_hours::day_only : products.front()->hours;
    for (const auto* p : products)
        if (day_end_rank(p->hours) > day_end_rank(widest))
            widest = p->hours;
    const quote_fixture::section_times own = hours_times(widest);
    m.times = own.times;
    m.sessions = own.sessions;
    for (const futures_hours hours : all_hours)
        if (std::any_of(products.begin(), products.end(), [&](const auto* p) { return p->hours == hours; }))
            m.section_config.push_back(hours_times(hours));

    uint8_t number = 0;
    for (const futures_product* p : products) {
        // The market fills the high byte and a running number from 1 the low byte: the first
        // product of market 0x05 gets 0x0501. The numbers follow catalogue order, and one byte
        // leaves room for 255 products.
        const uint16_t section = static_cast<uint16_t>((market << 8) | ++number);
        const auto contracts = kept_contracts(*p, day, contracts_per_product);
        const auto main = std::find_if(contracts.begin(), contracts.end(), [](const auto& c) { return c.main; });
        quote_fixture::section_spec s;
        s.id = section;
        s.name = XStr::UTF82GBK(p->full_name);
        s.abbreviation = product_abbreviation(*p);
        // A product with no contract listed names its continuous contract as the main symbol.
        s.main_code = main == contracts.end() ? continuous_code(*p) : main->code;
        s.price_digit = static_cast<uint8_t>(p->digits);
        // Volumes are counted in lots.
        s.vol_unit = 1;
        s.auction = 0;
        s.time_config = hours_config_id(p->hours);
        m.sections.push_back(s);
        // Contracts go in by delivery month, nearest first. futures_role_of takes a contract's
        // position from this order, and its price premium depends on it.
        for (const auto& c : contracts)
            m.symbols.push_back(futures_symbol(c.code, c.name, section));
        m.symbols.push_back(futures_symbol(continuous_code(*p), continuous_name(*p), section));
        m.symbols.push_back(futures_symbol(index_code(*p), index_name(*p), section));
    }
    return m;
}

}  // namespace quote_server
