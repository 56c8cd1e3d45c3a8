/*
 * Decides whether a symbol belongs to a named market segment, and orders a list of symbols by
 * value. A segment code is looked up in one constant table that gives a kind of security and an
 * exchange; a symbol belongs when its market fits the exchange and its section, or for the two
 * boards also its code, fits the kind. Sorting and finding a place are separate calls, so a place
 * is a rank only once the list has been sorted.
 */
#include "tools/quote-server/segment_ranking.h"

#include <algorithm>
#include <initializer_list>

namespace quote_server {

namespace {

constexpr uint8_t shanghai_market = 2;

enum class kind { a_shares, sme, sub, b_shares, bonds, etf };

struct segment {
    const char* code;
    kind what;
    int exchange;  // 0 both, 2 Shanghai (market 2), 1 Shenzhen (any other market)
};

const segment segments[] = {
    {"SHSZ.AS", kind::a_shares, 0}, {"SH.AS", kind::a_shares, 2},  {"SZ.AS", kind::a_shares, 1},
    {"SHSZ.BS", kind::b_shares, 0}, {"SH.BS", kind::b_shares, 2},  {"SZ.BS", kind::b_shares, 1},
    {"SHSZ.ND", kind::bonds, 0},    {"SH.ND", kind::bonds, 2},     {"SZ.ND", kind::bonds, 1},
    {"SHSZ.ETF", kind::etf, 0},     {"SH.ETF", kind::etf, 2},      {"SZ.ETF", kind::etf, 1},
    {"SZ.SME", kind::sme, 1},       {"SZ.SUB", kind::sub, 1},
};

const segment* find_segment(const std::string& category)
{
    const auto it = std::find_if(std::begin(segments), std::end(segments),
                                 [&](const segment& s) { return category == s.code; });
    // For an array std::end is a plain pointer, so the iterator can be returned as it is and
    // points into the static table.
    return it == std::end(segments) ? nullptr : it;
}

bool one_of(uint16_t secid, std::initializer_list<uint16_t> ids)
{
    return std::find(ids.begin(), ids.end(), secid) != ids.end();
}

bool starts_with_any(const std::string& code, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return code.rfind(p, 0) == 0; });
}

bool a_share(uint16_t secid) { return one_of(secid, {258, 514, 527, 261, 272}); }

bool of_kind(kind what, const listed_symbol& s)
{
    // A Shenzhen A share in a general section still counts for a board by its code: 300750 in
    // section 258 of market 1 is in sub, but not in market 2.
    const bool shenzhen_a = s.symbol.market != shanghai_market && a_share(s.secid);
    switch (what) {
    case kind::a_shares: return a_share(s.secid);
    case kind::sme: return s.secid == 261 || (shenzhen_a && starts_with_any(s.symbol.code, {"002", "003"}));
    case kind::sub: return s.secid == 272 || (shenzhen_a && starts_with_any(s.symbol.code, {"300", "301"}));
    case kind::b_shares: return one_of(s.secid, {270, 524});
    case kind::bonds: return one_of(s.secid, {259, 263, 264, 265, 517, 518, 519});
    case kind::etf: return one_of(s.secid, {267, 520});
    }
    return false;
}

}  // namespace

bool is_segment_code(const std::string& category) { return find_segment(category) != nullptr; }

bool in_segment(const std::string& category, const listed_symbol& s)
{
    const segment* found = find_segment(category);
    if (!found)
        return false;
    const bool shanghai = s.symbol.market == shanghai_market;
    // Exchange 0 passes both tests, so only the "SHSZ." codes take symbols of every market.
    if ((found->exchange == 2 && !shanghai) || (found->exchange == 1 && shanghai))
        return false;
    return of_kind(found->what, s);
}

void order_ranking(std::vector<ranked_symbol>& ranking)
{
    std::sort(ranking.begin(), ranking.end(), [](const ranked_symbol& a, const ranked_symbol& b) {
        if (a.value != b.value)
            return a.value > b.value;
        // std::sort does not keep equal elements in order, so the symbol settles ties and equal
        // input gives equal rankings.
        return a.symbol < b.symbol;
    });
}

uint32_t place_in(const std::vector<ranked_symbol>& ranking, const symbol_info& symbol)
{
    const auto it = std::find_if(ranking.begin(), ranking.end(),
                                 [&](const ranked_symbol& r) { return r.symbol == symbol; });
    // Adding 1 keeps 0 free for a missing symbol.
    return it == ranking.end() ? 0 : static_cast<uint32_t>(it - ranking.begin() + 1);
}

}  // namespace quote_server
