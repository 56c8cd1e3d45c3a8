// The one pass over every symbol's history: each symbol's newest bar, and every index's bars
// summed from its members'. The full market's thousands of stocks over decades and its hundreds
// of indexes do not fit in the caches: summing one stock's whole history into each of its dozen
// or so indexes would run through megabytes of sums for every stock. So every symbol walks the
// calendar a short stretch at a time, side by side, and adds its stretch into sums of that
// stretch alone, which stay in the cache.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "tools/quote-server/market_model.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/plain_walk.h"

namespace quote_server {

namespace {

// The calendar days of one stretch: the sums of a stretch of all the indexes stay within a
// core's cache.
constexpr size_t stretch_days = 16;
// The symbols are dealt into this many groups, each summed on its own and the groups' sums
// added in their order: the same sums, bit for bit, however many threads share the work.
constexpr size_t symbol_groups = 4;

// What an index sums of its members on one day: the weighted reference closes and prices of
// the members that traded the day before too (a member's first day and its ex-rights drops
// move no index), and what they all traded.
struct day_sum {
    double reference = 0, open = 0, high = 0, low = 0, close = 0, volume = 0, amount = 0;
    uint32_t up = 0, down = 0;  // the members that closed above and below their reference closes
};

// The group of a symbol: from its code alone, so that a new listing joins a group without
// moving any other symbol to another (which would add the same members in another order and
// change an index's past in its last bits).
size_t group_of(const symbol_info& symbol)
{
    size_t hash = symbol.market;
    for (const char c : symbol.code)
        hash = hash * 31 + static_cast<unsigned char>(c);
    return hash % symbol_groups;
}

// The day an index with a listing stands at its level: a fixed day rather than its last, so that
// its past is the same on every later day.
const qen::xdate level_day(2025, 12, 31);

// An index a symbol is in: the index, the member's weight, and the first calendar day the
// member counts in it.
struct membership {
    size_t index = 0;
    double shares = 0;
    size_t from = 0;
};

}  // namespace

void market_model::walk_all() const
{
    std::lock_guard guard(m_mutex);
    if (m_walked)
        return;
    // The indexes with members, and the raw bars each is made into (scaled to its level at
    // the end).
    struct index_walk {
        const symbol_info* symbol;
        const symbol_traits* traits;
        size_t first;
        std::vector<bar_values> raw;
        std::vector<members_moved> moved;
        double level = 1;
    };
    // A symbol without members on its way through the calendar. What it reads every day is
    // kept here rather than looked up in its traits, and the walks lie group after group.
    struct own_walk {
        const symbol_info* symbol = nullptr;
        size_t first = 0;  // the calendar's day of its first bar
        std::optional<plain_walk> plain;
        std::vector<bar_values> whole;  // a symbol made whole at once (a futures contract)
        const size_t* ex_days = nullptr;
        const ex_rights_event* events = nullptr;
        size_t event_count = 0, next_event = 0;
        double tick = 0;
        size_t in_begin = 0, in_end = 0;  // its memberships
        bar_values last;
    };
    std::vector<index_walk> indexes;
    std::vector<std::pair<const symbol_info*, const symbol_traits*>> plain;
    for (const auto& [symbol, traits] : m_symbols) {
        const size_t held = m_calendar.size() - traits.first;
        if (!traits.members.empty())
            indexes.push_back({&symbol, &traits, traits.first, std::vector<bar_values>(held),
                               std::vector<members_moved>(held)});
        else if (!holds(traits.follows))
            plain.emplace_back(&symbol, &traits);
    }
    // The groups take old and new listings alike.
    std::vector<own_walk> own;
    own.reserve(plain.size());
    std::vector<size_t> group_begin;
    for (size_t g = 0; g < symbol_groups; ++g) {
        group_begin.push_back(own.size());
        for (const auto& [symbol, traits] : plain) {
            if (group_of(*symbol) != g)
                continue;
            own_walk& walk = own.emplace_back();
            walk.symbol = symbol;
            walk.first = traits->first;
            if (traits->futures && traits->futures->what == futures_role::kind::contract)
                walk.whole = own_bars(*symbol, *traits);
            else
                walk.plain.emplace(*this, *symbol, *traits);
            walk.ex_days = traits->ex_days.data();
            walk.events = traits->ex_rights.data();
            walk.event_count = traits->ex_days.size();
            walk.tick = traits->tick;
        }
    }
    group_begin.push_back(own.size());
    std::vector<membership> memberships;
    {
        std::map<symbol_info, std::vector<membership>> in;
        for (size_t at = 0; at < indexes.size(); ++at)
            for (const index_member& m : indexes[at].traits->members)
                in[m.symbol].push_back({at, m.shares, indexes[at].first});
        for (own_walk& walk : own) {
            walk.in_begin = memberships.size();
            if (const auto found = in.find(*walk.symbol); found != in.end())
                for (membership m : found->second) {
                    m.from = std::max(m.from, walk.first);
                    memberships.push_back(m);
                }
            walk.in_end = memberships.size();
        }
    }
    const size_t days = m_calendar.size();
    std::vector<std::vector<day_sum>> group_sums(symbol_groups, std::vector<day_sum>(indexes.size() * stretch_days));
    for (size_t from = 0; from < days; from += stretch_days) {
        const size_t to = std::min(days, from + stretch_days);
        for_each_in_parallel(symbol_groups, [&](size_t g) {
            std::vector<day_sum>& sums = group_sums[g];
            for (size_t at = 0; at < indexes.size(); ++at)
                if (indexes[at].first < to)
                    std::fill_n(sums.begin() + static_cast<long>(at * stretch_days), stretch_days, day_sum{});
            // One symbol's stretch, with its reference closes.
            bar_values bars[stretch_days];
            double references[stretch_days];
            for (size_t i = group_begin[g]; i < group_begin[g + 1]; ++i) {
                own_walk& walk = own[i];
                const size_t begin = std::max(from, walk.first);
                size_t end = to;
                for (size_t d = begin; d < end; ++d) {
                    const size_t day = d - walk.first;
                    if (!walk.plain && day >= walk.whole.size()) {
                        end = d;
                        break;
                    }
                    const bar_values bar = walk.plain ? walk.plain->next() : walk.whole[day];
                    // The close before, brought to the level after each ex-rights event of the day.
                    double reference = walk.last.close;
                    for (; walk.next_event < walk.event_count && walk.ex_days[walk.next_event] <= day; ++walk.next_event)
                        if (walk.ex_days[walk.next_event] == day)
                            reference = model_walk::ex_day_reference(walk.events[walk.next_event], reference, walk.tick);
                    bars[d - from] = bar;
                    references[d - from] = reference;
                    walk.last = bar;
                }
                for (size_t n = walk.in_begin; n < walk.in_end; ++n) {
                    const membership& m = memberships[n];
                    day_sum* row = sums.data() + m.index * stretch_days;
                    for (size_t d = std::max(begin, m.from); d < end; ++d) {
                        const size_t k = d - from;
                        day_sum& p = row[k];
                        const bar_values& bar = bars[k];
                        // Its first day has no day before: it moves the index from the next day on.
                        if (d > walk.first) {
                            p.reference += m.shares * references[k];
                            p.open += m.shares * bar.open;
                            p.high += m.shares * bar.high;
                            p.low += m.shares * bar.low;
                            p.close += m.shares * bar.close;
                            p.up += bar.close > references[k];
                            p.down += bar.close < references[k];
                        }
                        p.volume += bar.volume;
                        p.amount += bar.amount;
                    }
                }
            }
            return true;
        });
        for_each_in_parallel(indexes.size(), [&](size_t at) {
            index_walk& index = indexes[at];
            const std::vector<double>& market = m_common.at(index.symbol->market);
            for (size_t d = std::max(from, index.first); d < to; ++d) {
                day_sum day;
                for (const auto& sums : group_sums) {
                    const day_sum& p = sums[at * stretch_days + (d - from)];
                    day.reference += p.reference;
                    day.open += p.open;
                    day.high += p.high;
                    day.low += p.low;
                    day.close += p.close;
                    day.volume += p.volume;
                    day.amount += p.amount;
                    day.up += p.up;
                    day.down += p.down;
                }
                // Each day the index moves as its members' weighted value moves from their
                // reference closes; on a day none of them traded the day before, with its market.
                bar_values& raw = index.raw[d - index.first];
                if (day.reference > 0) {
                    const double factor = index.level / day.reference;
                    raw.open = day.open * factor;
                    raw.close = day.close * factor;
                    raw.high = day.high * factor;
                    raw.low = day.low * factor;
                } else {
                    const double common = market[d];
                    raw.open = index.level * (1 + common * model_walk::opening_share);
                    raw.close = index.level * (1 + common);
                    raw.high = std::max(raw.open, raw.close) * (1 + std::abs(common) / 2);
                    raw.low = std::min(raw.open, raw.close) * (1 - std::abs(common) / 2);
                }
                raw.volume = day.volume;
                raw.amount = day.amount;
                index.moved[d - index.first] = {day.up, day.down};
                index.level = raw.close;
            }
            return true;
        });
    }
    for (const own_walk& walk : own)
        m_last[*walk.symbol] = walk.last;
    for (index_walk& index : indexes) {
        const symbol_info& symbol = *index.symbol;
        const symbol_traits& traits = *index.traits;
        // The level sets the scale on the last day, or for an index with a listing on the level
        // day: a named index near its real order, a mean of members (a futures product's index)
        // the members' weighted mean.
        double level_now = traits.level > 0 ? traits.level : model_walk::last_level(m_seed, symbol);
        if (traits.mean_of_members) {
            double value = 0, weight = 0;
            for (const index_member& m : traits.members) {
                value += m.shares * m_last[m.symbol].close;
                weight += m.shares;
            }
            level_now = value / weight;
        }
        std::vector<bar_values>& bars = index.raw;
        size_t at_level = bars.size() - 1;
        if (traits.listing && !traits.mean_of_members) {
            const auto first = m_calendar.begin() + static_cast<long>(index.first);
            const auto after = std::upper_bound(first, m_calendar.end(), level_day);
            if (after != first)
                at_level = static_cast<size_t>(after - first) - 1;
        }
        const double scale =
            bars.empty() || bars[at_level].close <= 0 ? 1 : level_now / bars[at_level].close;
        for (bar_values& bar : bars) {
            const bar_values raw = bar;
            bar.open = on_tick(raw.open * scale, traits.tick);
            bar.close = on_tick(raw.close * scale, traits.tick);
            // The members do not all reach their highs and lows at once: half way there.
            const double high = raw.high * scale, low = raw.low * scale;
            bar.high = on_tick(std::max(bar.open, bar.close) + (high - std::max(bar.open, bar.close)) / 2, traits.tick);
            bar.low = on_tick(std::min(bar.open, bar.close) - (std::min(bar.open, bar.close) - low) / 2, traits.tick);
        }
        m_last[symbol] = bars.empty() ? bar_values{} : bars.back();
        m_bars[symbol] = std::make_shared<const std::vector<bar_values>>(std::move(bars));
        m_moved[symbol] = std::move(index.moved);
    }
    for (const auto& [symbol, traits] : m_symbols)
        if (holds(traits.follows))
            m_last[symbol] = m_last[traits.follows];
    m_walked = true;
}

}  // namespace quote_server
