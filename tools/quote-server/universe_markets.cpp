/*
 * Turns the universe's flat list of securities into the symbol and section tables of one exchange.
 * universe_market empties those parts of the base spec, fills the symbols in one pass over the
 * securities and notes the first code met in each section. A pass over section_looks then adds a
 * section for each noted id, so the order of that table decides the order of the sections.
 */
#include "tools/quote-server/universe_markets.h"

#include <map>

#include "base/common/xstr.h"

namespace quote_server {

namespace {

namespace sec = universe_section;

struct section_look {
    uint16_t id;
    const char* name;  // UTF-8
    uint8_t price_digits;
    uint16_t volume_unit;
};

// Funds, bonds, REITs and Shanghai's dollar B shares are priced to the tenth of a cent; a bond
// trades in lots of ten.
constexpr section_look section_looks[] = {
    {sec::shenzhen_index, "深证指数", 2, 100},   {sec::shenzhen_main, "深证主板", 2, 100},
    {sec::shenzhen_sme, "中小板", 2, 100},       {sec::shenzhen_growth, "创业板", 2, 100},
    {sec::shenzhen_b, "深证B股", 2, 100},        {sec::shenzhen_funds, "深证基金", 3, 100},
    {sec::shenzhen_bonds, "深证债券", 3, 10},    {sec::shenzhen_reits, "深证REITs", 3, 100},
    {sec::shanghai_index, "上证指数", 2, 100},   {sec::shanghai_main, "上证主板", 2, 100},
    {sec::shanghai_science, "科创板", 2, 100},   {sec::shanghai_b, "上证B股", 3, 100},
    {sec::shanghai_funds, "上证基金", 3, 100},   {sec::shanghai_bonds, "上证债券", 3, 10},
    {sec::shanghai_reits, "上证REITs", 3, 100},  {sec::block_indexes, "板块指数", 2, 100},
    {sec::beijing_main, "北证A股", 2, 100},
};

}  // namespace

quote_fixture::market_spec universe_market(const security_universe& universe, quote_fixture::market_spec m)
{
    m.sections.clear();
    m.symbols.clear();
    m.other_times.clear();
    m.ta_his_symbols.clear();
    m.secid_limit.clear();
    std::map<uint16_t, std::string> first_codes;
    for (const auto& s : universe.securities) {
        if (s.market != m.id)
            continue;
        // emplace keeps the first code and ignores later ones; as the securities are sorted by
        // code within a section, that is the lowest.
        first_codes.emplace(s.section, s.code);
        m.symbols.push_back({s.code, s.name, s.section, 1, -1, s.pinyin});
    }
    for (const auto& look : section_looks) {
        const auto first = first_codes.find(look.id);
        if (first == first_codes.end())
            continue;
        m.sections.push_back({look.id, XStr::UTF82GBK(look.name), "", first->second, look.price_digits, look.volume_unit, 0});
        // Decimal ids joined by commas in table order: 0x0201 and 0x0202 become 513,514.
        m.secid_limit += (m.secid_limit.empty() ? "" : ",") + std::to_string(look.id);
    }
    return m;
}

}  // namespace quote_server
