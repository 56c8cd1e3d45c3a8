/*
 * Makes a repeatable market out of a seed: daily bars up to the day before today, minute courses
 * for a day, volumes and share payouts. The constructor fixes the calendar, each market's common
 * moves and the traits of each symbol, and later calls derive prices from these through random
 * streams keyed by seed, purpose and symbol. Plain symbols walk on their own, indexes are weighted
 * sums of their members, and a continuous future hands its queries to the contract it follows.
 * Results are cached under m_mutex, which the same thread takes again in nested calls, so it must
 * be a recursive mutex.
 */
#include "tools/quote-server/market_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "base/replace_file.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/plain_walk.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/universe/security_universe.h"

namespace quote_server {

namespace {

// A market's common move of a day, as a share: the standard deviation of the day's change
// that every symbol of the market follows by its beta.
constexpr double market_day_sd = 0.011;
// The price an A share's walk does not fall through (plain_walk.h).
constexpr double a_share_floor = 2.0;
// The bars made for callers that the model keeps (some 30 MB): every bar of the small market,
// a few hundred long histories of the full one.
constexpr size_t kept_bars_budget = 600000;

// The indexes the program shows by name, at levels of the order of the real ones, and which of
// the stock market's stocks each counts: the loopback market has one stock market, whose stocks
// are dealt out so that the indexes do not all move alike.
enum class member_rule { all, even_places, odd_places, larger_half, smaller_half, growth_board };
// The level is only the centre of a draw: last_level takes it times 0.9 to 1.1, so 3000 comes out
// between 2700 and 3300.
struct named_index {
    uint8_t market;
    const char* code;
    double level;
    member_rule members;
};
constexpr named_index named_indexes[] = {
    {2, "000001", 3000, member_rule::even_places},  {2, "000300", 3600, member_rule::larger_half},
    {1, "399001", 10000, member_rule::odd_places},  {1, "399005", 6500, member_rule::smaller_half},
    {1, "399006", 2000, member_rule::growth_board},
};

// Compares market and code together, because the same digits can stand for a stock in another
// market. The result points into the constant table above, or is null for an index that has no
// entry there.
const named_index* named(const symbol_info& index)
{
    for (const auto& n : named_indexes)
        if (n.market == index.market && index.code == n.code)
            return &n;
    return nullptr;
}

// Passes an empty name so that the code alone decides, and a stock's name cannot move it in or out
// of the group.
bool growth_board(const std::string& code) { return daily_limit(code, "") > 0.15; }

}  // namespace

// The stream is keyed by seed, market and code, so the level is the same whenever and wherever it
// is asked for. plain_of uses it as the start of an index that walks on its own.
double model_walk::last_level(uint64_t seed, const symbol_info& index)
{
    seeded_random random(seed, "level" + std::to_string(index.market) + index.code);
    if (const named_index* n = named(index))
        return n->level * random.between(0.9, 1.1);
    return index.market == block_index_market ? random.between(800, 3000) : random.between(1000, 5000);
}

// The price is rounded to the tick after the event is applied, and held at one tick or more so
// that a large payout on a cheap share cannot bring the reference to zero.
double model_walk::ex_day_reference(const ex_rights_event& event, double close, double tick)
{
    return std::max(tick, on_tick(price_after(event, close), tick));
}

namespace {

using model_walk::ex_day_reference;
using model_walk::last_level;
using model_walk::opening_share;

// The stocks a rule picks, in table order; every stock when it would pick none.
std::vector<std::string> picked(member_rule rule, const std::vector<std::string>& stocks, uint64_t seed)
{
    // Kept in table order beside the sorted copy, because the loop below needs shares[i] to belong
    // to stocks[i].
    std::vector<double> shares;
    for (const auto& code : stocks)
        shares.push_back(market_model::tradable_shares(seed, code));
    std::vector<double> sorted = shares;
    // Sorted from largest to smallest, so the index (n - 1) / 2 picks the middle stock, or the
    // larger of the two middle ones. Of 5 stocks it is index 2, which puts 3 in the larger half
    // and 2 in the smaller; of 4 it is index 1, giving 2 and 2. Stocks equal to the middle one
    // count as larger.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // The larger half holds the stocks with at least the middle stock's shares.
    const double middle = sorted.empty() ? 0 : sorted[(sorted.size() - 1) / 2];
    std::vector<std::string> out;
    for (size_t i = 0; i < stocks.size(); ++i) {
        const bool take = rule == member_rule::all || (rule == member_rule::even_places && i % 2 == 0) ||
                          (rule == member_rule::odd_places && i % 2 == 1) ||
                          (rule == member_rule::larger_half && shares[i] >= middle) ||
                          (rule == member_rule::smaller_half && shares[i] < middle) ||
                          (rule == member_rule::growth_board && growth_board(stocks[i]));
        if (take)
            out.push_back(stocks[i]);
    }
    return out.empty() ? stocks : out;
}

// The members of every index: a block index has its block's members, a named index the stocks
// its rule picks, any other index every plain stock of the stock market.
std::map<symbol_info, std::vector<std::string>> member_codes(const quote_fixture::installation& installation,
                                                             uint64_t seed)
{
    const std::vector<std::string> stocks = stock_codes(installation);
    std::map<symbol_info, std::vector<std::string>> members;
    auto take_block = [&](const generated_block& block) {
        if (!block.index.empty())
            for (const auto& member : block.members)
                members[{block_index_market, block.index}].push_back(member.code);
    };
    // Blocks are taken first, so that the loop over the markets below finds their indexes already
    // filled and leaves them alone. Only a block and its direct children are visited.
    for (const auto& category : system_block_tree(stocks))
        for (const auto& block : category.blocks) {
            take_block(block);
            for (const auto& child : block.children)
                take_block(child);
        }
    for (const auto& market : installation.markets)
        for (const auto& s : market.symbols) {
            const symbol_info symbol{market.id, s.code};
            if (!q_symbol::is_index_section(s.secid) || members.count(symbol))
                continue;
            const named_index* n = named(symbol);
            members[symbol] = picked(n ? n->members : member_rule::all, stocks, seed);
        }
    return members;
}

// A digit count of zero or more on the symbol wins; a negative one means unset and falls back to
// the symbol's section, then to two decimals.
int digits_of(const quote_fixture::market_spec& market, const quote_fixture::symbol_spec& symbol)
{
    if (symbol.price_digit >= 0)
        return symbol.price_digit;
    for (const auto& section : market.sections)
        if (section.id == symbol.secid)
            return section.price_digit;
    return 2;
}

// The weighted sum of the members' values of one kind (`value(member, i)` for each member i).
template <class Value>
double weighted(const std::vector<index_member>& members, Value value)
{
    double sum = 0;
    for (size_t i = 0; i < members.size(); ++i)
        sum += members[i].shares * value(i);
    return sum;
}

}  // namespace

// Gives the price part of the way through a minute, on a straight line from the end of the minute
// before; minute 0 starts from the open. With an open of 10 and minutes 10.2 and 10.4, at(1, 0.5)
// is 10.2 + 0.2 * 0.5 = 10.3. A negative position or an empty course gives the open, and a
// position past the end gives the last minute.
double day_course::at(int position, double fraction) const
{
    if (position < 0 || minutes.empty())
        return open;
    if (static_cast<size_t>(position) >= minutes.size())
        return minutes.back();
    const double from = position == 0 ? open : minutes[static_cast<size_t>(position) - 1];
    return from + (minutes[static_cast<size_t>(position)] - from) * std::clamp(fraction, 0.0, 1.0);
}

namespace {

// The calendar the histories walk: the last `days` trading days before today, or with listings
// from the earliest listing on.
std::vector<qen::xdate> history_calendar(const qen::xdate& today, size_t days, const security_universe* listings)
{
    std::vector<qen::xdate> recent = trading_days_before(today, static_cast<int>(days));
    if (!listings || recent.empty())
        return recent;
    // Starts from the first recent day, so listings can only lengthen the calendar. Listing dates
    // before the first calendar year are raised to its first of January, and empty dates are
    // passed over.
    qen::xdate earliest = recent.front();
    const qen::xdate calendar_start(kCalendarFirstYear, 1, 1);
    for (const listed_security& s : listings->securities)
        if (!s.listed.isempty())
            earliest = std::min(earliest, std::max(s.listed, calendar_start));
    return trading_days_between(earliest, recent.back());
}

}  // namespace

// The calendar is computed from m_days in the initialiser list, so m_days has to stay declared
// before m_calendar in the class. A history length below one counts as one day. Members are pruned
// only after the loop over all markets, since an index may name a stock whose market is read
// later.
market_model::market_model(uint64_t seed, const quote_fixture::installation& installation, int history_days,
                           const qen::xdate& today, const security_universe* universe, bool from_listing)
    : m_seed(seed),
      m_days(static_cast<size_t>(std::max(history_days, 1))),
      m_today(today),
      m_calendar(history_calendar(today, m_days, from_listing ? universe : nullptr))
{
    // With a universe both tables stay empty: index members, listings and payouts then come from
    // the universe instead of being dealt out here.
    const auto members = universe ? std::map<symbol_info, std::vector<std::string>>() : member_codes(installation, seed);
    const std::vector<std::string> codes = universe ? std::vector<std::string>() : stock_codes(installation);
    const std::set<std::string> stocks(codes.begin(), codes.end());
    // Position of the first of the last m_days calendar days. With 1000 days in the calendar and
    // m_days at 250 it is 750; a calendar shorter than m_days gives 0. Symbols without a history
    // from their listing day start here.
    const size_t recent_first = m_calendar.size() - std::min(m_days, m_calendar.size());
    for (const auto& market : installation.markets) {
        // The market's common moves, drawn in calendar order.
        auto& common = m_common[market.id];
        auto& news = m_news[market.id];
        seeded_random moves(m_seed, "market days" + std::to_string(market.id));
        common.reserve(m_calendar.size());
        news.reserve(m_calendar.size());
        for (size_t d = 0; d < m_calendar.size(); ++d) {
            // One move and one set of news odds are added per calendar day, so both vectors share
            // the calendar's positions. The walks rely on this when they index them from a
            // symbol's first day.
            common.push_back(moves.centred(market_day_sd));
            news.push_back(news_odds_on(common.back() / market_day_sd));
        }
        // One entry more than the calendar has days: the last is today's mood, which today_volume
        // reads with back().
        m_moods[market.id] = market_moods(m_seed, market.id, m_calendar.size() + 1);
        for (const auto& s : market.symbols) {
            symbol_traits traits;
            traits.name = s.name;
            traits.index = q_symbol::is_index_section(s.secid);
            traits.tick = price_tick(digits_of(market, s));
            traits.limit = daily_limit(s.code, s.name);
            traits.first = recent_first;
            const symbol_info key{market.id, s.code};
            if (const listed_security* listed = universe ? universe->find(key) : nullptr) {
                traits.listed = listed;
                // A listing's own limit replaces the one derived from code and name, but a limit
                // of zero or less leaves the derived one standing.
                traits.limit = listed->limit > 0 ? listed->limit : traits.limit;
                if (listed->kind == security_kind::a_share) {
                    traits.floor = a_share_floor;
                    traits.news = true;
                    traits.first_days = first_days_of(*listed);
                }
                if (from_listing && !listed->listed.isempty()) {
                    // Set only for histories from the listing day, unlike traits.listed, which is
                    // set for every symbol the universe knows. plain_of starts from the issue
                    // price only when this one is set.
                    traits.listing = listed;
                    const auto at = std::lower_bound(m_calendar.begin(), m_calendar.end(), listed->listed);
                    // The first trading day on or after the listing date, held to the last
                    // calendar day so that a later listing still gets one day of history.
                    traits.first = std::min(static_cast<size_t>(at - m_calendar.begin()), m_calendar.size() - 1);
                }
            }
            if (const universe_index* index = universe ? universe->index_of(key) : nullptr) {
                traits.level = index->level;
                for (const auto& m : index->members)
                    traits.members.push_back({m.symbol, m.shares});
            } else if (const auto found = members.find(key); found != members.end())
                for (const auto& code : found->second)
                    traits.members.push_back({{block_member_market, code}, tradable_shares(seed, code)});
            if (auto role = futures_role_of(market, s)) {
                traits.tick = role->product->tick;
                traits.limit = role->product->limit;
                // The main contract itself must not follow its own code, or day_bars and course,
                // which call themselves for the followed symbol, would not end.
                if (role->what == futures_role::kind::continuous && role->main_code != s.code)
                    traits.follows = {market.id, role->main_code};
                if (role->what == futures_role::kind::index) {
                    traits.mean_of_members = true;
                    for (const auto& code : role->contracts)
                        traits.members.push_back({{market.id, code}, contract_weight(seed, *role, code)});
                }
                // Moved last, because the lines above still read the role, and before the turnover
                // is set, because that test leaves futures out by looking at traits.futures.
                traits.futures = std::move(role);
            }
            // A security of the stock markets trades a share of its float; the small market's
            // stocks hold some 60 % of their capital in trade.
            if (!traits.index && !traits.futures && trades_its_float(market.id))
                traits.turnover = turnover_of(m_seed, key, traits.listed, tradable_shares(seed, s.code) / 0.6, traits.limit);
            // A share's payouts: the universe's listing, or on the small market one drawn for it.
            if (const listed_security* listed = universe ? universe->find(key) : nullptr)
                take_ex_rights(*listed, traits);
            else if (!universe && market.id == block_member_market && stocks.count(s.code))
                take_ex_rights(demo_listing(m_seed, key.market, key.code, plain_of(key, traits).start,
                                            m_calendar[traits.first]),
                               traits);
            m_symbols.emplace(key, std::move(traits));
        }
    }
    // Members the installation does not hold cannot be walked.
    for (auto& [symbol, traits] : m_symbols)
        std::erase_if(traits.members, [this](const index_member& m) { return !holds(m.symbol); });
}

// Fills ex_rights and ex_days side by side, one entry in each per event, with the days counted
// from the symbol's own first day. If that is calendar day 750, an event on calendar day 800 is
// stored as 50. The loop stops at the first event past the calendar, so it counts on the events
// coming in date order.
void market_model::take_ex_rights(const listed_security& listing, symbol_traits& traits) const
{
    const auto first = m_calendar.begin() + static_cast<long>(traits.first);
    for (const ex_rights_event& event : ex_rights_events(m_seed, listing)) {
        // An event on the first day has no day before it to drop from.
        const auto at = std::lower_bound(first, m_calendar.end(), event.day);
        if (at == m_calendar.end())
            break;
        // An event dated on a day without trading is dropped, not moved to the next trading day.
        // The test on the first day also catches events from before the history.
        if (at == first || *at != event.day)
            continue;
        traits.ex_rights.push_back(event);
        traits.ex_days.push_back(static_cast<size_t>(at - first));
    }
}

const std::vector<ex_rights_event>& market_model::ex_rights(const symbol_info& symbol) const
{
    return traits_of(symbol).ex_rights;
}

// The close a day's change is measured from, with the day counted from the start of the symbol's
// history. Day 0 has no day before it and uses its own open; a day past the end gives 0. Several
// events on one day are applied one after another, each to the result of the last.
double market_model::reference_close(const symbol_info& symbol, size_t day) const
{
    const bar_series bars = day_bars(symbol);
    if (day >= bars.size())
        return 0;
    if (day == 0)
        return bars[0].open;
    const symbol_traits& traits = traits_of(symbol);
    double close = bars[day - 1].close;
    for (size_t e = 0; e < traits.ex_days.size(); ++e)
        if (traits.ex_days[e] == day)
            close = ex_day_reference(traits.ex_rights[e], close, traits.tick);
    return close;
}

// Depends on seed and code alone, without the market, so picked, the index weights and the volumes
// all see the same count for a stock.
double market_model::tradable_shares(uint64_t seed, const std::string& code)
{
    seeded_random random(seed, "shares" + code);
    return std::floor(random.between(1e8, 2e10));
}

// An unknown symbol gets one shared set of default traits instead of an error, so callers that
// must tell it apart check holds first.
const market_model::symbol_traits& market_model::traits_of(const symbol_info& symbol) const
{
    static const symbol_traits none;
    const auto it = m_symbols.find(symbol);
    return it == m_symbols.end() ? none : it->second;
}

// Indexes have no limit, which infinity expresses without a special case for callers that compare
// moves with it. A share still in its first days today uses the limit of those days.
double market_model::limit(const symbol_info& symbol) const
{
    const symbol_traits& traits = traits_of(symbol);
    if (traits.index)
        return std::numeric_limits<double>::infinity();
    return in_first_days_today(traits) ? traits.first_days.limit : traits.limit;
}

// Today counts as the position just after the calendar's last day. A share listed on that last day
// has age 1, one listed today has age 0, and with 5 first days the ages 0 to 4 qualify. A negative
// age means the listing is still to come.
bool market_model::in_first_days_today(const symbol_traits& traits) const
{
    const int64_t age = static_cast<int64_t>(m_calendar.size()) - listing_day(traits);
    return age >= 0 && age < static_cast<int64_t>(traits.first_days.days);
}

double market_model::tick(const symbol_info& symbol) const { return traits_of(symbol).tick; }

const std::vector<index_member>& market_model::members(const symbol_info& symbol) const
{
    return traits_of(symbol).members;
}

market_model::plain_traits market_model::plain_of(const symbol_info& symbol, const symbol_traits& traits) const
{
    // The values are drawn one after another from a single stream, so adding, removing or
    // reordering a draw changes every value after it. The overrides below replace results but
    // leave the draws in place. The noise factor is ten times the limit held to 0.6 to 1.5: a
    // limit of 0.10 gives 1, 0.05 gives 0.6 and 0.20 gives 1.5.
    seeded_random random(m_seed, std::to_string(symbol.market) + symbol.code);
    plain_traits plain;
    // An index without members walks on its own from its level.
    plain.start = traits.index ? last_level(m_seed, symbol) : on_tick(random.between(4, 60), traits.tick);
    // A history from the listing day starts at the price it listed at.
    if (traits.listing && traits.listing->issue_price > 0)
        plain.start = std::max(traits.tick, on_tick(traits.listing->issue_price, traits.tick));
    plain.beta = random.between(0.7, 1.3);
    // Growth-board stocks swing more, names under special treatment less.
    plain.noise = random.between(0.012, 0.024) * std::clamp(traits.limit * 10, 0.6, 1.5);
    plain.volume = random.between(1e5, 5e6);
    // A futures contract moves with its product (its own stream of common moves) by the
    // product's day move, and little on its own.
    if (traits.futures) {
        // The common moves are drawn with market_day_sd, so dividing by it makes beta times a
        // common move spread by exactly the product's day deviation.
        plain.beta = futures_day_sd(*traits.futures->product) / market_day_sd;
        plain.noise = futures_day_sd(*traits.futures->product) / 5;
    }
    return plain;
}

// The pointers are shifted by traits.first, so that index 0 is the symbol's first day in all of
// them, matching the positions in ex_days. They point into the model and the traits, which must
// outlive the walk and keep their vectors unchanged.
market_model::plain_walk::plain_walk(const market_model& model, const symbol_info& symbol,
                                     const symbol_traits& traits)
    : m_events(traits.ex_rights.data()),
      m_ex_days(traits.ex_days.data()),
      m_event_count(traits.ex_days.size()),
      m_limit(traits.limit),
      m_first_days(traits.first_days),
      m_tick(traits.tick),
      m_floor(traits.floor),
      m_lowest_level(std::max(model_walk::lowest_level, traits.floor * model_walk::level_over_floor)),
      m_plain(model.plain_of(symbol, traits)),
      m_market(model.m_common.at(symbol.market).data() + traits.first),
      m_news(traits.news ? model.m_news.at(symbol.market).data() + traits.first : nullptr),
      m_random(model.m_seed, "days" + std::to_string(symbol.market) + symbol.code),
      m_drift(model.m_seed, "level days" + std::to_string(symbol.market) + symbol.code),
      m_close(m_plain.start),
      m_level(m_plain.start),
      m_turnover(traits.turnover)
{
    // Without a turnover level there is no need for moods, float steps or the listing position,
    // and they keep their defaults.
    if (m_turnover.level <= 0)
        return;
    m_mood = model.m_moods.at(symbol.market).data() + traits.first;
    m_floats = model.float_steps(symbol, traits);
    const int64_t listed = model.listing_day(traits);
    // Listing day counted from the walk's first day, negative when the share was listed earlier:
    // calendar day 100 with a history from day 750 gives -650.
    m_listed_at = listed - static_cast<int64_t>(traits.first);
}

// Returns pairs of a position in the symbol's history and the float that holds from there on,
// beginning with position 0. A symbol without a listing keeps one float throughout, and so does a
// listed security that is not an A share.
std::vector<market_model::float_step> market_model::float_steps(const symbol_info& symbol,
                                                                const symbol_traits& traits) const
{
    const listed_security* listed = traits.listed;
    if (!listed)
        return {{0, tradable_shares(m_seed, symbol.code)}};
    // An A share's float grows a month, a year and three years after its listing.
    std::vector<float_step> steps{{0, tradable_shares_on(*listed, m_calendar[traits.first])}};
    if (listed->kind != security_kind::a_share || listed->listed.isempty())
        return steps;
    int32_t listed_number = 0;
    qen::xdate::Jul_fromDate(listed_number, listed->listed);
    const auto first = m_calendar.begin() + static_cast<long>(traits.first);
    for (const int32_t days : {30, 365, 3 * 365}) {
        qen::xdate grown;
        qen::xdate::Jul_toDate(listed_number + days, grown);
        const auto at = std::lower_bound(first, m_calendar.end(), grown);
        // A date at or before the first day is already covered by the step at position 0, and one
        // past the calendar has not come yet. Otherwise the step falls on the first trading day on
        // or after the date.
        if (at == first || at == m_calendar.end())
            continue;
        steps.push_back({static_cast<size_t>(at - first), tradable_shares_on(*listed, *at)});
    }
    return steps;
}

double market_model::shares_today(const symbol_info& symbol, const symbol_traits& traits,
                                  const qen::xdate& today) const
{
    return traits.listed ? tradable_shares_on(*traits.listed, today) : tradable_shares(m_seed, symbol.code);
}

// A listing before the calendar must be caught here: the search would return 0 and make an old
// share look newly listed on the calendar's first day. The far negative value gives it a very
// large age instead. A listing after the last day gives the calendar's size, which is today's
// position.
int64_t market_model::listing_day(const symbol_traits& traits) const
{
    constexpr int64_t long_ago = -1'000'000;
    if (!traits.listed || traits.listed->listed.isempty() || m_calendar.empty() ||
        traits.listed->listed < m_calendar.front())
        return long_ago;
    return std::lower_bound(m_calendar.begin(), m_calendar.end(), traits.listed->listed) - m_calendar.begin();
}

// Works on the followed contract, so that a continuous future reports its main contract's volume.
// Symbols without a turnover level repeat their last bar's volume, and a suspended share trades
// nothing.
double market_model::today_volume(const symbol_info& symbol, const qen::xdate& today, int minutes) const
{
    const symbol_info own = followed(symbol);
    const symbol_traits& traits = traits_of(own);
    const bar_values last = last_bar(own);
    if (traits.turnover.level <= 0)
        return last.volume;
    if (traits.listed && traits.listed->suspended)
        return 0;
    // The volume depends on how far the whole day's course moves, so the course is made first and
    // its last minute taken as the close.
    const auto today_course = course(own, today, minutes);
    const double close = today_course->minutes.empty() ? today_course->open : today_course->minutes.back();
    const double move = last.close > 0 ? close / last.close - 1 : 0;
    // Today is the trading day after the calendar's last.
    const int64_t age = static_cast<int64_t>(m_calendar.size()) - listing_day(traits);
    const double usual = usual_turnover(traits.turnover, static_cast<size_t>(std::max<int64_t>(age, 0)));
    seeded_random random(m_seed, "today volume" + std::to_string(own.market) + own.code + today.tostr());
    const double turnover = usual * m_moods.at(own.market).back() * move_factor(move) * random.between(0.6, 1.4);
    return std::floor(traded_shares(shares_today(own, traits, today), turnover));
}

// The walk carries its state from one day to the next, so next is called once for each day, in
// order, from the symbol's first day.
std::vector<bar_values> market_model::plain_bars(const symbol_info& symbol, const symbol_traits& traits) const
{
    const size_t days = m_calendar.size() - traits.first;
    std::vector<bar_values> bars;
    bars.reserve(days);
    plain_walk walk(*this, symbol, traits);
    for (size_t i = 0; i < days; ++i)
        bars.push_back(walk.next());
    return bars;
}

std::vector<bar_values> market_model::own_bars(const symbol_info& symbol, const symbol_traits& traits) const
{
    return traits.futures && traits.futures->what == futures_role::kind::contract
               ? futures_contract_bars(m_seed, *traits.futures, m_calendar.size() - traits.first)
               : plain_bars(symbol, traits);
}

// Looks in turn at the followed contract, the kept bars, the common walk for symbols with members,
// and last the symbol's own bars. An unknown symbol gives an empty series.
bar_series market_model::day_bars(const symbol_info& symbol) const
{
    const auto known = m_symbols.find(symbol);
    if (known == m_symbols.end())
        return {};
    const symbol_traits& traits = known->second;
    if (holds(traits.follows))
        return day_bars(traits.follows);
    {
        std::lock_guard guard(m_mutex);
        if (const auto made = m_bars.find(symbol); made != m_bars.end())
            return bar_series(made->second);
        if (!traits.members.empty()) {
            // Runs with the lock held and has to leave bars for this symbol, since at on the next
            // line throws when there are none.
            walk_all();
            return bar_series(m_bars.at(symbol));
        }
    }
    // Made without the lock, so that several threads can make bars at once. Two of them may make
    // the same symbol's bars; the streams are seeded, so both get equal values.
    auto bars = std::make_shared<const std::vector<bar_values>>(own_bars(symbol, traits));
    std::lock_guard guard(m_mutex);
    // The budget is tested before the insertion, so bars that do not fit are returned but made
    // again at the next call. The count grows only when the insertion took place, so a symbol made
    // by two threads is counted once.
    if (m_kept_bars + bars->size() <= kept_bars_budget && m_bars.emplace(symbol, bars).second)
        m_kept_bars += bars->size();
    return bar_series(bars);
}

// Bars read by load_last_bars are found here too and spare the walk over the whole market, so
// loading helps only before the first call. An unknown symbol gives an empty bar.
bar_values market_model::last_bar(const symbol_info& symbol) const
{
    if (!holds(symbol))
        return {};
    std::lock_guard guard(m_mutex);
    if (const auto known = m_last.find(symbol); known != m_last.end())
        return known->second;
    walk_all();
    return m_last[symbol];
}

// Asks for the walk without looking at m_last, because last bars loaded from a file say nothing
// about the members' moves.
std::vector<members_moved> market_model::members_moved_by_day(const symbol_info& symbol) const
{
    if (!holds(symbol) || traits_of(symbol).members.empty())
        return {};
    std::lock_guard guard(m_mutex);
    walk_all();
    return m_moved.at(symbol);
}

std::vector<qen::xdate> market_model::history_days(const symbol_info& symbol) const
{
    if (!holds(symbol))
        return {};
    return {m_calendar.begin() + static_cast<long>(traits_of(symbol).first), m_calendar.end()};
}

// Counts from the symbol's own first day, as day_bars does. A day without trading, or one outside
// the symbol's history, has no position: the search lands on another day or on the end.
std::optional<size_t> market_model::position_of(const symbol_info& symbol, const qen::xdate& day) const
{
    if (!holds(symbol))
        return std::nullopt;
    const auto first = m_calendar.begin() + static_cast<long>(traits_of(symbol).first);
    const auto at = std::lower_bound(first, m_calendar.end(), day);
    if (at == m_calendar.end() || *at != day)
        return std::nullopt;
    return static_cast<size_t>(at - first);
}

namespace {

// Begins each file and is checked before anything else is read; a change of layout needs a new
// value, so that older files are turned down.
constexpr uint32_t last_bars_magic = 0x51454C42;

}  // namespace

// Writes the magic and the symbol count, then for each symbol one byte of market, one byte of code
// length, the code and six doubles. A six-digit code takes 1 + 1 + 6 + 48 = 56 bytes. Numbers are
// in the machine's own byte order, and load_last_bars must read the same order of fields.
bool market_model::save_last_bars(const std::string& path) const
{
    std::string bytes;
    auto put = [&bytes](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
    const uint32_t count = static_cast<uint32_t>(m_symbols.size());
    put(&last_bars_magic, 4);
    put(&count, 4);
    for (const auto& [symbol, traits] : m_symbols) {
        const bar_values bar = last_bar(symbol);
        const uint8_t length = static_cast<uint8_t>(std::min<size_t>(symbol.code.size(), 255));
        put(&symbol.market, 1);
        put(&length, 1);
        put(symbol.code.data(), length);
        for (const double value : {bar.open, bar.high, bar.low, bar.close, bar.volume, bar.amount})
            put(&value, 8);
    }
    return qen::replace_file(path, bytes);
}

// Takes the file whole or not at all: the bars go into a local map, and m_last is replaced only
// after the last check. A file that cannot be opened reads as empty and fails at the magic. The
// bytes name neither seed nor day, so the path has to belong to a model made with the same ones.
bool market_model::load_last_bars(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto take = [&](void* out, size_t size) {
        // The position never passes the end, so this subtraction cannot wrap below zero; comparing
        // the sum of position and size could overflow instead.
        if (bytes.size() - at < size)
            return false;
        std::memcpy(out, bytes.data() + at, size);
        at += size;
        return true;
    };
    uint32_t magic = 0, count = 0;
    if (!take(&magic, 4) || magic != last_bars_magic || !take(&count, 4) || count != m_symbols.size())
        return false;
    std::map<symbol_info, bar_values> read;
    for (uint32_t i = 0; i < count; ++i) {
        symbol_info symbol;
        uint8_t length = 0;
        if (!take(&symbol.market, 1) || !take(&length, 1))
            return false;
        symbol.code.resize(length);
        double values[6];
        if (!take(symbol.code.data(), length) || !take(values, sizeof values) || !holds(symbol))
            return false;
        read[symbol] = {values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    // Every symbol read is held by the model, so an equal number of distinct ones means that none
    // is missing. A symbol written twice makes the map smaller and fails here, as do bytes left
    // over at the end.
    if (at != bytes.size() || read.size() != m_symbols.size())
        return false;
    std::lock_guard guard(m_mutex);
    m_last = std::move(read);
    return true;
}

day_course market_model::plain_course(const symbol_info& symbol, const symbol_traits& traits, const qen::xdate& today,
                                      int minutes) const
{
    plain_traits plain = plain_of(symbol, traits);
    const double previous = course_start(symbol, today, minutes);
    // A new listing's first days swing wider, without its board's limit.
    const bool first_days = in_first_days_today(traits);
    // Widens only the symbol's own noise, not its beta, and has to come before the news draw and
    // the drift, which both take the noise as input.
    if (first_days)
        plain.noise *= model_walk::first_days_swing;
    const price_band band = day_band(previous, first_days ? traits.first_days.limit : traits.limit, traits.tick);
    seeded_random random(m_seed, "course" + std::to_string(symbol.market) + symbol.code + today.tostr());
    const std::string product = traits.futures ? " " + traits.futures->product->code : std::string();
    // Holds no symbol code, so each stock of the market draws the same common moves, and each
    // contract those of its product. Nothing particular to one symbol may be drawn from it, or the
    // stocks would fall out of step.
    seeded_random market(m_seed, "market course" + std::to_string(symbol.market) + product + today.tostr());
    // A day's moves spread over its minutes.
    const double per_minute = 1 / std::sqrt(std::max(minutes, 1));
    day_course course;
    // A suspended share stays at its previous close all day, but still gets the full number of
    // minutes, so an index can read it like its other members.
    if (traits.listed && traits.listed->suspended) {
        course.open = previous;
        course.minutes.assign(static_cast<size_t>(std::max(minutes, 0)), previous);
        return course;
    }
    // The market's moves, the same for each of its stocks: the open's and each minute's. How far
    // they take it over the day sets the odds of the stock's news.
    const size_t count = static_cast<size_t>(std::max(minutes, 0));
    std::vector<double> common(count + 1);
    common[0] = market.centred(market_day_sd * opening_share);
    double day_move = common[0];
    // A minute's deviation is the day's divided by the root of the minutes, so the variances of
    // 240 minutes add up to one day's. The sum with the open's move is what the news odds are
    // judged by.
    for (size_t m = 1; m <= count; ++m)
        day_move += common[m] = market.centred(market_day_sd * per_minute);
    // The open's variance and the minutes' variance add up, which gives the root of 1 plus the
    // opening share squared. Dividing by it turns the day's move into a number of standard
    // deviations.
    const double day_sd = market_day_sd * std::sqrt(1 + opening_share * opening_share);
    const news_odds odds = news_odds_on(day_move / day_sd);
    const news_jump news = traits.news ? draw_news(random, plain.noise, odds) : news_jump{};
    // What news adds on average leaves the day evenly, as in the history (stock_news.h).
    const double drift = traits.news ? -expected_news(plain.noise, odds) / std::max<double>(count, 1) : 0;
    // The walk goes on beyond the limits and the course is held within them: a stock its news
    // took far past its limit stays there, one that only reached it may come back.
    double value = previous * (1 + plain.beta * common[0] + random.centred(plain.noise * opening_share) +
                               news.size * news.at_open);
    course.open = band.clamp(value);
    // The part of the news not in the open comes in evenly until news_minutes. With 0.03 left, an
    // arrival of 0.25 and 240 minutes, that takes 60 minutes: minute 30 has 0.015 of it, and from
    // minute 60 on all of it.
    const double later_news = news.size * (1 - news.at_open);
    const double news_minutes = std::max(1.0, news.arrived * static_cast<double>(count));
    course.minutes.reserve(count);
    for (size_t m = 1; m <= count; ++m) {
        // The value is carried on without the clamp and without the later news. The news is put on
        // top for each minute below, because multiplying it into the value would compound it
        // minute after minute.
        value *= 1 + plain.beta * common[m] + random.centred(plain.noise * per_minute) + drift;
        const double come = later_news * std::min(1.0, static_cast<double>(m) / news_minutes);
        course.minutes.push_back(band.clamp(value * (1 + come)));
    }
    return course;
}

// Scales the members' weighted value so that their last closes give the index's last close. With
// closes worth 5000 and an index at 3000 the scale is 0.6, and members worth 5050 put the index at
// 3030. It needs a member with a last close above zero, as that sum is the divisor. course calls
// it with the lock held, and it takes the lock again through last_bar and course.
day_course market_model::index_course(const symbol_traits& traits, const bar_values& last, const qen::xdate& today,
                                      int minutes) const
{
    // Holding the shared pointers keeps each member's course alive here even if its place in the
    // cache is given to another day.
    std::vector<std::shared_ptr<const day_course>> member_courses;
    for (const auto& m : traits.members)
        member_courses.push_back(course(m.symbol, today, minutes));
    // The index moves as the members' weighted value moves from their last closes.
    const double previous =
        weighted(traits.members, [&](size_t i) { return last_bar(traits.members[i].symbol).close; });
    const double scale = last.close / previous;
    day_course course;
    course.open = scale * weighted(traits.members, [&](size_t i) { return member_courses[i]->open; });
    for (int m = 0; m < minutes; ++m)
        course.minutes.push_back(scale * weighted(traits.members, [&](size_t i) {
                                     return member_courses[i]->at(m, 1);
                                 }));
    return course;
}

// Gives today when the day asked for is the trading day right after it, so that the new day can
// continue from today's course instead of the last bar of the history. Markets for which
// sessions_within_a_day is true, and models without a today, get nothing.
std::optional<qen::xdate> market_model::closed_day_before(const symbol_info& symbol, const qen::xdate& day) const
{
    if (!holds(symbol) || sessions_within_a_day(symbol.market) || m_today.isempty() ||
        trading_day_after(m_today) != day)
        return std::nullopt;
    return m_today;
}

// For the day after today this makes today's course first and starts from its last minute, rounded
// to the tick. That inner call asks for today itself, which has no closed day before it here, so
// it starts from the last bar and the recursion ends after one step.
double market_model::course_start(const symbol_info& symbol, const qen::xdate& today, int minutes) const
{
    if (const auto before = closed_day_before(symbol, today)) {
        const auto closed = course(symbol, *before, minutes);
        return on_tick(closed->minutes.empty() ? closed->open : closed->minutes.back(), tick(symbol));
    }
    return last_bar(symbol).close;
}

symbol_info market_model::followed(const symbol_info& symbol) const
{
    const auto known = m_symbols.find(symbol);
    return known != m_symbols.end() && holds(known->second.follows) ? known->second.follows : symbol;
}

// Keeps one course per symbol, the last one made, so asking for another day or number of minutes
// replaces it. An unknown symbol gives an empty course, not a null pointer.
std::shared_ptr<const day_course> market_model::course(const symbol_info& symbol, const qen::xdate& today,
                                                       int minutes) const
{
    const auto known = m_symbols.find(symbol);
    if (known == m_symbols.end())
        return std::make_shared<day_course>();
    if (holds(known->second.follows))
        return course(known->second.follows, today, minutes);
    // Reads m_courses, so it is called only with the lock held. Day and minutes must both match,
    // since a different number of minutes draws a different course.
    const auto kept = [&]() -> std::shared_ptr<const day_course> {
        const auto it = m_courses.find(symbol);
        return it != m_courses.end() && it->second.day == today && it->second.minutes == minutes ? it->second.course
                                                                                                 : nullptr;
    };
    const symbol_traits& traits = known->second;
    std::shared_ptr<const day_course> made;
    if (traits.members.empty()) {
        {
            std::lock_guard guard(m_mutex);
            if (auto course = kept())
                return course;
        }
        // Made outside the lock: the full market's thousands of courses are made side by side.
        made = std::make_shared<day_course>(plain_course(symbol, traits, today, minutes));
    }
    std::lock_guard guard(m_mutex);
    // Looked up again because another thread may have stored the same course while this one was
    // made outside the lock; the stored one wins, so callers share one object.
    if (auto course = kept())
        return course;
    // Still unset only for a symbol with members. Its course is made under the lock, which the
    // nested calls for the members take again.
    if (!made)
        made = std::make_shared<day_course>(index_course(traits, last_bar(symbol), today, minutes));
    m_courses[symbol] = {today, minutes, made};
    return made;
}

}  // namespace quote_server
