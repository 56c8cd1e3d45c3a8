/*
 * Holds the fixed table of exchange indexes and tests whether a security falls in an index's pool.
 * The universe builder goes through the table in order, gathers each pool with in_pool, then ranks
 * the pool and cuts it by the rule's numbers.
 */
#include "tools/quote-server/universe/index_catalogue.h"

namespace quote_server {

const std::vector<index_rule>& index_rules()
{
    // A rule that stops early takes the struct's defaults: none skipped, and weights by tradable
    // shares.
    static const std::vector<index_rule> rules = {
        {2, "000001", "上证指数", 3100, index_pool::shanghai, 0, 0, true},
        {2, "000016", "上证50", 2600, index_pool::shanghai_a, 50},
        {2, "000010", "上证180", 9000, index_pool::shanghai_a, 180},
        {2, "000300", "沪深300", 3800, index_pool::both_exchanges_a, 300},
        {2, "000905", "中证500", 5700, index_pool::both_exchanges_a, 500, 300},
        {2, "000688", "科创50", 1000, index_pool::science_board, 50},
        {1, "399001", "深证成指", 10200, index_pool::shenzhen_a, 500},
        {1, "399006", "创业板指", 2100, index_pool::growth_board, 100},
        {1, "399005", "中小板指", 6400, index_pool::sme_board, 100},
        {1, "399106", "深证综指", 1900, index_pool::shenzhen_a, 0, 0, true},
        {1, "399903", "中证100", 3700, index_pool::both_exchanges_a, 100},
        // The keyboard wizard's 100 shows it.
        {1, "399004", "深证100", 5200, index_pool::shenzhen_a, 100},
    };
    return rules;
}

// Market, kind and code alone decide here. The stocks a selected index leaves out for their
// treatment, suspension or late listing are dropped by add_indexes.
bool in_pool(index_pool pool, const listed_security& s)
{
    const bool a_share = s.kind == security_kind::a_share;
    switch (pool) {
    case index_pool::shanghai: return s.market == 2 && (a_share || s.kind == security_kind::b_share);
    case index_pool::shanghai_a: return s.market == 2 && a_share;
    case index_pool::science_board: return s.market == 2 && a_share && s.code.starts_with("688");
    case index_pool::shenzhen_a: return s.market == 1 && a_share;
    // Two digits are enough to take both the 300 and the 301 codes.
    case index_pool::growth_board: return s.market == 1 && a_share && s.code.starts_with("30");
    case index_pool::sme_board:
        return s.market == 1 && a_share && (s.code.starts_with("002") || s.code.starts_with("003"));
    case index_pool::both_exchanges_a: return (s.market == 1 || s.market == 2) && a_share;
    }
    return false;
}

}  // namespace quote_server
