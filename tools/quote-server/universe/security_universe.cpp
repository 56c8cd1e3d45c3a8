/*
 * Draws a whole market of securities, blocks and indexes from one seed and keeps the last one
 * built for its callers. The builder adds the stocks first, then what leans on them (B shares,
 * bonds, special treatment, blocks, indexes), and all steps share one random stream, so their
 * order is part of the result. The day asked for takes no part in the draws: it sets today's float
 * of the A shares and, at the very end, which listings are left out. Lookups then go through
 * position maps filled after the final sort.
 */
#include "tools/quote-server/universe/security_universe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "base/common/xstr.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/universe/block_catalogue.h"
#include "tools/quote-server/universe/chinese_names.h"
#include "tools/quote-server/universe/index_catalogue.h"
#include "tools/quote-server/universe/pinyin_initials.h"

namespace quote_server {

namespace {

namespace sec = universe_section;

// Literals and the name tables are UTF-8 while the records hold GBK, so text is joined in UTF-8
// and converted once on its way into a record.
std::string gbk(const std::string& utf8) { return XStr::UTF82GBK(utf8); }

// Days as running numbers, so that dates can be added to and subtracted; date_of is the way back.
int32_t day_number(const qen::xdate& date)
{
    int32_t n = 0;
    qen::xdate::Jul_fromDate(n, date);
    return n;
}

qen::xdate date_of(int32_t n)
{
    qen::xdate d;
    qen::xdate::Jul_toDate(n, d);
    return d;
}

// A weekend day moves to the Monday after it.
int32_t weekday_on_or_after(int32_t n)
{
    while (qen::xdate::Jul_getWeekDay(n) == 0 || qen::xdate::Jul_getWeekDay(n) == 6)
        ++n;
    return n;
}

// The draw is made between the logarithms, so that small sizes come up as readily as large ones:
// the middle of 1e8 to 1e10 is 1e9 here, not some 5e9. Both bounds must be above zero.
double log_between(seeded_random& random, double low, double high)
{
    return std::exp(random.between(std::log(low), std::log(high)));
}

// Rounds down to a multiple of 100 but never below 100: 12,345 gives 12,300, and 40 gives 100.
double whole_hundreds(double shares) { return std::max(100.0, std::floor(shares / 100) * 100); }

// A board of the exchanges: the codes it gives out, how many it lists, when they came to market,
// how large they are and what their prices may do.
struct board_plan {
    // Only compared, to tell the boards apart when an industry, a size or a price is drawn. The
    // codes themselves are made from `first` to `last`.
    const char* prefix;
    uint32_t first, last;      // the code numbers the board gives out
    // Listings between `from` and `to`; those that new_listings brings come on top.
    int count;
    uint8_t market;
    uint16_t section;
    qen::xdate from, to;       // the listing days, in code order
    // The bounds of the logarithmic draw of the share capital. Banks and insurers outside the
    // growth boards have ranges of their own, see total_shares.
    double shares_low, shares_high;
    double limit;
    bool growth;               // the growth and science boards and Beijing
    int new_listings;          // after `to`, listings every twelve weekdays (0: the board lists no more)
};

// The boards' sizes and the issue prices (issue_price) are drawn so that what the market's floats
// are worth lets a day trade what an ordinary real day does at the boards' turnover
// (turnover.cpp): Shanghai some 3,000 to 6,000 hundred million yuan, Shenzhen as much or a little
// more. With a float worth twice a real one, Shanghai traded near 9,000 even at the lowest levels.
const std::vector<board_plan>& board_plans()
{
    // The order of the rows and their counts steer the shared random stream: a row added, moved or
    // resized changes every stock drawn after it, and the funds, bonds and blocks as well.
    static const std::vector<board_plan> plans = {
        {"600", 600000, 600999, 640, 2, sec::shanghai_main, {1990, 12, 19}, {2012, 12, 31}, 2.5e8, 5e9, 0.10, false, 0},
        {"601", 601000, 601999, 280, 2, sec::shanghai_main, {2001, 8, 27}, {2024, 6, 28}, 5e8, 1.2e10, 0.10, false, 0},
        {"603", 603000, 603999, 640, 2, sec::shanghai_main, {2011, 3, 1}, {2025, 12, 31}, 8e7, 1.2e9, 0.10, false, 2},
        {"605", 605000, 605599, 140, 2, sec::shanghai_main, {2020, 6, 1}, {2025, 12, 31}, 8e7, 6e8, 0.10, false, 1},
        {"688", 688001, 688799, 550, 2, sec::shanghai_science, {2019, 7, 22}, {2025, 12, 31}, 4e7, 6e8, 0.20, true, 2},
        {"000", 1, 999, 460, 1, sec::shenzhen_main, {1991, 4, 3}, {2006, 12, 29}, 3e8, 8e9, 0.10, false, 0},
        {"001", 1200, 1399, 60, 1, sec::shenzhen_main, {2021, 2, 1}, {2025, 12, 31}, 1e8, 8e8, 0.10, false, 1},
        {"002", 2001, 2999, 950, 1, sec::shenzhen_sme, {2004, 6, 25}, {2021, 1, 29}, 1.5e8, 3e9, 0.10, false, 0},
        {"003", 3000, 3049, 40, 1, sec::shenzhen_sme, {2020, 9, 1}, {2021, 3, 31}, 1e8, 6e8, 0.10, false, 0},
        {"300", 300001, 300999, 1000, 1, sec::shenzhen_growth, {2009, 10, 30}, {2022, 6, 30}, 1e8, 2e9, 0.20, true, 0},
        {"301", 301000, 301599, 330, 1, sec::shenzhen_growth, {2020, 8, 24}, {2025, 12, 31}, 6e7, 5e8, 0.20, true, 2},
        {"83", 830000, 839999, 120, 0x0A, sec::beijing_main, {2021, 11, 15}, {2023, 12, 29}, 3e7, 4e8, 0.30, true, 0},
        {"87", 870000, 873999, 60, 0x0A, sec::beijing_main, {2021, 11, 15}, {2024, 6, 28}, 3e7, 3e8, 0.30, true, 0},
        {"920", 920000, 920199, 50, 0x0A, sec::beijing_main, {2024, 10, 8}, {2025, 12, 31}, 3e7, 3e8, 0.30, true, 2},
    };
    return plans;
}

// Dates of the universe's rules that a listing's record depends on. They are fixed rather than
// counted back from the day the universe is built for, so that what a security was on a past day
// (its listing, its treatment, its index memberships and weights) stays what it was.
const qen::xdate last_fixed_listing(2025, 10, 31);    // the funds', bonds' and trusts' listings end
const qen::xdate treated_listed_before(2022, 1, 1);   // special treatment comes to older stocks
const qen::xdate selected_listed_before(2025, 1, 1);  // the selected indexes take older stocks

// What a security weighs in the indexes and blocks weighted by tradable shares: its capital that
// trades once its lock-ups have ended, so that its weight stays as it was while its float grows.
double index_weight(const listed_security& s)
{
    // Only A shares get a free_float, so the other kinds fall back to their tradable shares. A
    // stock of 1e9 shares with a free float of 0.8 weighs 8e8 from its first day on, though far
    // fewer may trade then.
    return s.free_float > 0 ? std::floor(s.total_shares * s.free_float) : s.tradable_shares;
}

// `count` distinct numbers of [first, last], ascending, every choice alike (selection sampling).
std::vector<uint32_t> chosen_numbers(seeded_random& random, uint32_t first, uint32_t last, int count)
{
    // Each number is taken with the chance needed / left. For 50 of 920000 to 920199 the first
    // number has 50 chances in 200; if it is taken, the next has 49 in 199. Once as many are
    // needed as are left, every further one is taken, so the count is always met when the range is
    // large enough. A range smaller than the count gives all its numbers.
    std::vector<uint32_t> out;
    uint32_t needed = static_cast<uint32_t>(count);
    for (uint32_t n = first; n <= last && needed > 0; ++n) {
        const uint32_t left = last - n + 1;
        if (random.below(left) < needed) {
            out.push_back(n);
            --needed;
        }
    }
    return out;
}

std::string six_digits(uint32_t n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06u", n);
    return text;
}

// Picks an index of [0, count) with a chance in proportion to its weight; count must not be zero.
// With the weights 1 and 3 and a draw of 0.5, `at` starts at 2, falls to 1 after the first weight
// and to -2 after the second, so index 1 is picked.
template <class Weight>
size_t weighted_pick(seeded_random& random, size_t count, Weight weight)
{
    double total = 0;
    for (size_t i = 0; i < count; ++i)
        total += weight(i);
    double at = random.unit() * total;
    for (size_t i = 0; i < count; ++i) {
        at -= weight(i);
        // Strictly below zero, so that an entry of weight 0 is never picked here: it cannot carry
        // `at` across zero. pick_industry relies on this to keep banks off some boards.
        if (at < 0)
            return i;
    }
    // Rounding can leave `at` at or just above zero after the last weight; the last entry then
    // stands in.
    return count - 1;
}

// The company behind a stock, before it becomes a record.
struct company {
    // Positions in industry_table, in that industry's children and in province_table, not block
    // ids. The block id lists of the builder are indexed by the same positions.
    size_t industry = 0, child = 0, province = 0;
    // UTF-8, unlike the names of the records, so that a B share or a bond can build its own name
    // on it.
    std::string brand;
};

// Good for one build: the result is moved out of the builder at the end. Pointers into
// m_u.securities are taken in many steps, and each must be let go before the list grows, shrinks
// or is sorted.
class universe_builder {
public:
    universe_builder(uint64_t seed, const qen::xdate& today) : m_seed(seed), m_today(today), m_random(seed, "universe")
    {
        // An empty or invalid day would make nonsense of the ages and of the final cut, so a fixed
        // day takes its place.
        if (m_today.isempty() || !m_today.isvalid())
            m_today = qen::xdate(2025, 1, 2);
    }

    security_universe build()
    {
        // The brands come from a random stream of their own, so their number does not shift the
        // draws of m_random.
        m_brands = company_brands(m_seed, 8000);
        add_blocks();
        add_a_shares();
        add_b_shares();
        add_funds();
        add_bonds();
        add_reits();
        // Comes after the bonds and B shares, and before the indexes, whose selected pools leave
        // out treated and suspended stocks.
        mark_special_cases();
        fill_blocks();
        add_indexes();
        return finish();
    }

private:
    // Hands out the brands in order, each to one owner only, without a draw from m_random. at()
    // throws when the list has run out, so a larger market needs more than the 8000 asked for in
    // build.
    std::string next_brand() { return m_brands.at(m_next_brand++); }

    uint16_t add_block(const std::string& category, const std::string& name, uint16_t parent = 0)
    {
        universe_block block;
        // Ids count from 1, so that 0 can mean no block, and block `id` always sits at position id
        // - 1. join, fill_blocks and security_universe::block rest on this, so blocks are never
        // removed or reordered.
        block.id = static_cast<uint16_t>(m_u.blocks.size() + 1);
        block.category = gbk(category);
        block.name = gbk(name);
        // The last three digits of the id follow 880: block 7 becomes "000007", then "007", then
        // 880007. The codes stay distinct up to id 999.
        block.index_code = "880" + six_digits(block.id).substr(3);
        block.parent = parent;
        m_u.blocks.push_back(std::move(block));
        return m_u.blocks.back().id;
    }

    // Blocks get their ids in the order they are added here, and their index codes with them, so a
    // new block in the middle of a table renumbers those after it. The industries come three
    // times: as a tree of two levels, as a flat list of the second level and as a flat list of the
    // first.
    void add_blocks()
    {
        const auto& industries = industry_table();
        for (const auto& industry : industries) {
            // One entry per industry, in the table's order, so that a company's industry position
            // finds its id here, in m_level_two and in m_flat_one.
            m_level_one.push_back(add_block(block_category::two_levels, industry.name));
            std::vector<uint16_t> children;
            for (const auto& child : industry.children)
                children.push_back(add_block(block_category::two_levels, child, m_level_one.back()));
            m_level_two.push_back(children);
        }
        for (const auto& industry : industries)
            for (const auto& child : industry.children)
                m_flat_two[child] = add_block(block_category::level_two, child);
        for (const auto& industry : industries)
            m_flat_one.push_back(add_block(block_category::level_one, industry.name));
        for (const auto& [province, share] : province_table())
            m_regions.push_back(add_block(block_category::regions, province + "板块"));
        for (const auto& group : concept_table()) {
            std::vector<uint16_t> ids;
            for (const auto& name : group.concepts)
                ids.push_back(add_block(block_category::concepts, name));
            m_concepts.push_back(ids);
        }
        for (const auto& style : style_table())
            m_styles.push_back(add_block(block_category::styles, style));
        // fill_blocks picks these by position (0 all A shares, 1 Shanghai, 2 Shenzhen, 3 Beijing,
        // 4 growth, 5 science, 6 average price), so the order must stay. add_indexes knows the
        // last one by its name.
        for (const char* name : {"全部A股", "沪市A股", "深市A股", "北证A股", "创业板块", "科创板块", "平均股价"})
            m_statistics.push_back(add_block(block_category::statistics, name));
    }

    // Weighs the industries for a board and draws one. An old-line industry of weight 1 counts 1.5
    // on a main board and 0.1 on a growth board; one that leans to growth counts 1 and 2.5.
    size_t pick_industry(const board_plan& plan)
    {
        const auto& industries = industry_table();
        // Through string_view, as comparing two plain char pointers would compare addresses and
        // not the text.
        const bool bank_board = std::string_view(plan.prefix) == "600" || std::string_view(plan.prefix) == "601" ||
                                std::string_view(plan.prefix) == "000" || std::string_view(plan.prefix) == "002";
        return weighted_pick(m_random, industries.size(), [&](size_t i) {
            const industry_spec& industry = industries[i];
            // Decided before the fit: banks count double on these four boards and have no chance
            // on the others.
            if (industry.name == "银行")
                return bank_board ? industry.weight * 2 : 0.0;
            switch (industry.fit) {
            case board_fit::old_line: return plan.growth ? industry.weight * 0.1 : industry.weight * 1.5;
            case board_fit::growth: return plan.growth ? industry.weight * 2.5 : industry.weight;
            case board_fit::any: return industry.weight;
            }
            return industry.weight;
        });
    }

    // One draw of a hundred chooses the form: below 10 the brand stands alone, 10 to 13 take the
    // one-character ending where the industry has one, the rest a two-character ending. A bank
    // never goes by its brand alone, so below 14 it takes the one-character ending if there is
    // one. An industry needs at least one entry in `endings`.
    std::string short_name(const company& c, const industry_spec& industry)
    {
        const uint32_t form = m_random.below(100);
        if (industry.name != "银行" && form < 10)
            return c.brand;
        if (!industry.single.empty() && form < 14)
            return c.brand + industry.single;
        return c.brand + industry.endings[m_random.below(static_cast<uint32_t>(industry.endings.size()))];
    }

    // A board's listings: the plan's, spread over its listing days in code order, and for a board
    // that still lists, one every few weeks after them on codes it had not given out, up to the
    // calendar's end. Every date is fixed by the seed alone, so that a stock listed before a day
    // has the same listing (and the same past) whichever later day the universe is built for;
    // the listings after that day are left out at the end (finish).
    std::vector<std::pair<uint32_t, int32_t>> board_listings(const board_plan& plan)
    {
        const auto numbers = chosen_numbers(m_random, plan.first, plan.last, plan.count);
        // An end before the start counts as the start, so the span is never negative.
        const int32_t from = day_number(plan.from), to = std::max(from, day_number(plan.to));
        std::vector<std::pair<uint32_t, int32_t>> listings;
        // Each number gets its own slice of the span and a random point in it, which keeps the
        // dates in code order. With 4 numbers over 100 days, the third (i = 2) and a draw of 0.5
        // give day 100 * 2.5 / 4 = 62.
        for (size_t i = 0; i < numbers.size(); ++i)
            listings.emplace_back(numbers[i], from + static_cast<int32_t>((to - from) * (i + m_random.unit()) /
                                                                          numbers.size()));
        if (plan.new_listings <= 0)
            return listings;
        // Some twelve weekdays (17 calendar days) hold `new_listings` of them.
        const int32_t period = std::max(1, 17 / plan.new_listings);
        const int32_t last = day_number(qen::xdate(kCalendarLastYear, 12, 31));
        // The codes the plan's own listings hold; the later ones fill the gaps between them, from
        // the lowest up.
        const std::set<uint32_t> taken(numbers.begin(), numbers.end());
        int32_t day = to;
        for (uint32_t n = plan.first; n <= plan.last && day < last; ++n)
            if (!taken.count(n)) {
                // `day` moves on by a whole period and the draw only adds less than one period, so
                // the dates never go back. With two new listings the period is 17 / 2 = 8 days:
                // the first comes 8 to 15 days after `to`, the second 16 to 23.
                day += period;
                listings.emplace_back(n, day + static_cast<int32_t>(m_random.below(static_cast<uint32_t>(period))));
            }
        return listings;
    }

    // Turns each listing of each board into a company and its record. The number of draws a stock
    // takes does not depend on the day the universe is built for, and neither do their results, so
    // a change here must not make a draw hang on m_today.
    void add_a_shares()
    {
        const auto& industries = industry_table();
        const auto& provinces = province_table();
        for (const board_plan& plan : board_plans()) {
            // The board's numbers and dates are all drawn before its first company is.
            for (const auto& [number, day] : board_listings(plan)) {
                company c;
                c.industry = pick_industry(plan);
                const industry_spec& industry = industries[c.industry];
                c.child = m_random.below(static_cast<uint32_t>(industry.children.size()));
                c.province =
                    weighted_pick(m_random, provinces.size(), [&](size_t p) { return provinces[p].second; });
                c.brand = next_brand();

                listed_security s;
                s.market = plan.market;
                s.section = plan.section;
                s.code = six_digits(number);
                s.kind = security_kind::a_share;
                // Two listings can meet on the same Monday, as a Saturday and a Sunday both move
                // to it.
                const int32_t listed = weekday_on_or_after(day);
                s.listed = date_of(listed);
                s.limit = plan.limit;
                s.tick = 0.01;
                const std::string name = short_name(c, industry);
                s.name = gbk(name);
                s.full_name = gbk(provinces[c.province].first + c.brand + industry.full_ending + "股份有限公司");
                s.total_shares = whole_hundreds(total_shares(plan, industry, number));
                s.free_float = free_float_share();
                // One draw whatever the age, so that the stocks after it draw the same on every day.
                s.float_draw = m_random.unit();
                // The one field of an A share that depends on the day the universe is built for.
                s.tradable_shares = tradable_shares_on(s, m_today);
                s.issue_price = issue_price(plan, s.listed);
                s.industry = m_level_one[c.industry];
                s.sub_industry = m_level_two[c.industry][c.child];
                s.region = m_regions[c.province];
                // Kept beside the record, because B shares, bonds and blocks need the brand and
                // the table positions later and the record holds only GBK names and block ids.
                m_companies.emplace(symbol_info{s.market, s.code}, c);
                m_u.securities.push_back(std::move(s));
            }
        }
    }

    double total_shares(const board_plan& plan, const industry_spec& industry, uint32_t number)
    {
        // The great banks and insurers of the oldest Shanghai codes hold tens or hundreds of
        // billions of shares; the state's heavy industries some billions.
        const bool old_shanghai = plan.market == 2 && !plan.growth && std::string_view(plan.prefix) < "603";
        // These ignore the board's own range: 4e9 to 1.5e11 shares on the 600 and 601 boards, 2e9
        // to 2e10 on the other boards that are not growth boards.
        if ((industry.name == "银行" || industry.name == "非银金融") && !plan.growth)
            return old_shanghai ? log_between(m_random, 4e9, 1.5e11) : log_between(m_random, 2e9, 2e10);
        double shares = log_between(m_random, plan.shares_low, plan.shares_high);
        // Hangs on the code and not on a draw: in a value industry on the 600 and 601 boards,
        // every code divisible by 3, such as 600000, has three times the shares and may pass the
        // board's upper bound.
        if (industry.value && old_shanghai && number % 3 == 0)
            shares *= 3;
        return shares;
    }

    // The share of a company's capital that trades once its lock-ups have ended.
    double free_float_share()
    {
        // Some 15 in a hundred companies are closely held and end with 35 to 75 % of their capital
        // trading, the others with 75 to 100 %. Both draws are made in either case.
        const bool held = m_random.below(100) < 15;
        const double share = m_random.unit();
        return held ? 0.35 + 0.40 * share : 0.75 + 0.25 * share;
    }

    double issue_price(const board_plan& plan, const qen::xdate& listed)
    {
        // The bounds follow the year of listing: 1.5 to 12 yuan before 2000, 3 to 25 before 2010,
        // 4 to 25 before 2019, 7 to 45 after that. The science board and Beijing override them
        // whatever the year. The result is rounded to the cent.
        const int year = listed.get_year();
        double low = year < 2000 ? 1.5 : year < 2010 ? 3 : year < 2019 ? 4 : 7;
        double high = year < 2000 ? 12 : year < 2010 ? 25 : year < 2019 ? 25 : 45;
        if (std::string_view(plan.prefix) == "688")
            low = 10, high = 80;
        else if (plan.market == 0x0A)
            low = 4, high = 25;
        return std::round(m_random.between(low, high) * 100) / 100;
    }

    // B shares: half of them a second line of a main-board company, half companies of their own.
    void add_b_shares()
    {
        // Taken before the loops add to the list, so that a twin is drawn among the A shares only
        // and never among the B shares added here.
        const size_t a_shares = m_u.securities.size();
        for (const auto& [market, section, first, last, count] :
             {std::tuple<uint8_t, uint16_t, uint32_t, uint32_t, int>{2, sec::shanghai_b, 900901, 900957, 40},
              {1, sec::shenzhen_b, 200011, 200992, 40}}) {
            for (const uint32_t number : chosen_numbers(m_random, first, last, count)) {
                listed_security s;
                s.market = market;
                s.section = section;
                s.code = six_digits(number);
                s.kind = security_kind::b_share;
                s.listed = date_of(weekday_on_or_after(
                    day_number({1992, 2, 21}) + static_cast<int32_t>(m_random.below(8 * 365))));
                // Shanghai's B shares trade in dollars to the tenth of a cent.
                s.tick = market == 2 ? 0.001 : 0.01;
                s.limit = 0.10;
                std::string brand;
                const listed_security* twin = nullptr;
                // About half try for a twin. When 50 draws meet no free main-board stock of the
                // same market, the B share becomes a company of its own.
                if (m_random.below(2) == 0) {
                    // `twin` points into m_u.securities, which the push_back below may move:
                    // everything needed from it is copied first, and the pointer ends with this
                    // round.
                    for (size_t tries = 0; tries < 50 && !twin; ++tries) {
                        const auto& candidate = m_u.securities[m_random.below(static_cast<uint32_t>(a_shares))];
                        if (candidate.market == market && !candidate.special_treatment &&
                            (candidate.code.starts_with("600") || candidate.code.starts_with("000")) &&
                            !m_b_twins.count(candidate.code))
                            twin = &candidate;
                    }
                }
                if (twin) {
                    // An A share has one B share at the most.
                    m_b_twins.insert(twin->code);
                    brand = m_companies.at({twin->market, twin->code}).brand;
                    s.full_name = twin->full_name;
                    s.total_shares = twin->total_shares;
                    s.industry = twin->industry;
                    s.sub_industry = twin->sub_industry;
                    s.region = twin->region;
                } else {
                    // A company of its own has no entry in m_companies and no industry or region:
                    // those ids stay 0.
                    brand = next_brand();
                    s.full_name = gbk(brand + "实业股份有限公司");
                    s.total_shares = whole_hundreds(log_between(m_random, 3e8, 2e9));
                }
                s.name = gbk(brand + "B股");
                // Taken from the whole capital, the twin's too, and never changed with age:
                // tradable_shares_on recomputes A shares only.
                s.tradable_shares = whole_hundreds(s.total_shares * m_random.between(0.15, 0.45));
                s.issue_price = std::round(m_random.between(0.3, 2.5) * 1000) / 1000;
                m_u.securities.push_back(std::move(s));
            }
        }
    }

    // Exchange-traded and listed open-end funds: a manager's brand and a theme.
    void add_funds()
    {
        static const char* const themes[] = {"沪深300", "中证500", "上证50",  "科创50", "创业板", "红利",   "芯片",
                                             "医药",    "证券",    "银行",    "新能源", "光伏",   "军工",   "消费",
                                             "酒",      "煤炭",    "有色",    "半导体", "人工智能", "机器人", "黄金",
                                             "国债",    "地产",    "传媒",    "游戏",   "通信",   "电池",   "家电",
                                             "基建",    "农业",    "央企",    "中证1000", "科技", "汽车", "化工"};
        std::vector<std::string> managers;
        for (int i = 0; i < 26; ++i)
            managers.push_back(next_brand());
        std::set<std::string> given;
        static const char* const science_themes[] = {"科创50", "科创芯片", "科创100", "科创成长", "科创新能", "科创医药"};
        // Gives the short name and the full name's beginning. The pair is told apart with its
        // ending, so an ETF and an LOF may share a manager and a theme. 26 managers and 35 themes
        // make 910 pairs, so the 200 draws seldom run out.
        auto fund_name = [&](const char* ending, bool science) {
            // A theme and a manager not paired yet; when the draws keep meeting taken pairs, a
            // manager of its own, whose brand no one else has.
            for (int tries = 0;; ++tries) {
                const std::string manager =
                    tries < 200 ? managers[m_random.below(static_cast<uint32_t>(managers.size()))] : next_brand();
                const std::string theme = science ? science_themes[m_random.below(std::size(science_themes))]
                                                  : themes[m_random.below(std::size(themes))];
                const std::string name = manager + theme + ending;
                if (given.insert(name).second)
                    return std::pair{name, manager + theme};
            }
        };
        for (const auto& [prefix, first, last, count, market, section, lof] :
             {std::tuple<const char*, uint32_t, uint32_t, int, uint8_t, uint16_t, bool>{
                  "510", 510010, 510999, 120, 2, sec::shanghai_funds, false},
              {"512", 512000, 512999, 80, 2, sec::shanghai_funds, false},
              {"515", 515000, 515999, 50, 2, sec::shanghai_funds, false},
              {"588", 588000, 588499, 40, 2, sec::shanghai_funds, false},
              {"159", 159001, 159999, 200, 1, sec::shenzhen_funds, false},
              {"16", 160105, 169999, 60, 1, sec::shenzhen_funds, true}}) {
            const bool science = std::string_view(prefix) == "588";
            for (const uint32_t number : chosen_numbers(m_random, first, last, count)) {
                listed_security s;
                s.market = market;
                s.section = section;
                s.code = six_digits(number);
                s.kind = lof ? security_kind::lof : security_kind::etf;
                const auto [name, full] = fund_name(lof ? "LOF" : "ETF", science);
                s.name = gbk(name);
                s.full_name = gbk(full + (lof ? "上市开放式证券投资基金" : "交易型开放式指数证券投资基金"));
                // The science funds start later than the rest, within 1400 days of November 2020;
                // the others spread over 6500 days from January 2006.
                s.listed = date_of(weekday_on_or_after(day_number(science ? qen::xdate(2020, 11, 16)
                                                                           : qen::xdate(2006, 1, 4)) +
                                                       static_cast<int32_t>(m_random.below(science ? 1400 : 6500))));
                s.tick = 0.001;
                s.limit = science ? 0.20 : 0.10;
                s.total_shares = whole_hundreds(log_between(m_random, 1e8, 4e10));
                s.tradable_shares = s.total_shares;
                s.issue_price = 1.0;
                m_u.securities.push_back(std::move(s));
            }
        }
    }

    // Convertible bonds of listed companies: the issuer's brand and "转债", one bond each.
    void add_bonds()
    {
        // Fixed before bonds are added. The range still holds B shares and funds, which the test
        // on the kind passes over.
        const size_t stocks = m_u.securities.size();
        // A code names its issuer without the market, as the Shanghai and Shenzhen A shares share
        // no code prefix.
        std::set<std::string> issuers;
        for (const auto& [first, last, count, market, section, issuer_prefix] :
             {std::tuple<uint32_t, uint32_t, int, uint8_t, uint16_t, const char*>{110040, 110099, 40, 2, sec::shanghai_bonds, "60"},
              {113001, 113699, 160, 2, sec::shanghai_bonds, "60"},
              {123001, 123259, 110, 1, sec::shenzhen_bonds, "30"},
              {127001, 127109, 50, 1, sec::shenzhen_bonds, "00"},
              {128001, 128149, 40, 1, sec::shenzhen_bonds, "00"}}) {
            for (const uint32_t number : chosen_numbers(m_random, first, last, count)) {
                const listed_security* issuer = nullptr;
                // Looks for an A share of the same exchange, on a fitting board, listed before
                // 2022 and without a bond yet. It points into the list, so it is used up before
                // the push_back below.
                for (size_t tries = 0; tries < 200 && !issuer; ++tries) {
                    const auto& candidate = m_u.securities[m_random.below(static_cast<uint32_t>(stocks))];
                    if (candidate.kind == security_kind::a_share && candidate.market == market &&
                        candidate.code.starts_with(issuer_prefix) && candidate.listed.get_year() < 2022 &&
                        !issuers.count(candidate.code))
                        issuer = &candidate;
                }
                // With no issuer after 200 draws the number stays unused, so a row may list fewer
                // bonds than its count.
                if (!issuer)
                    continue;
                issuers.insert(issuer->code);
                // From the company and not from the stock's short name, which may carry the
                // industry's ending.
                const company& c = m_companies.at({issuer->market, issuer->code});
                listed_security s;
                s.market = market;
                s.section = section;
                s.code = six_digits(number);
                s.kind = security_kind::convertible_bond;
                s.name = gbk(c.brand + "转债");
                s.full_name = issuer->full_name + gbk("可转换公司债券");
                // A bond comes a year after its issuer's listing at the earliest, and not before
                // 2018: an issuer of June 2010 gives January 2018, one of June 2020 gives June
                // 2021.
                const int32_t earliest = std::max(day_number(issuer->listed) + 365, day_number({2018, 1, 2}));
                // Never before the earliest day, so that the range drawn from below holds at least
                // one day.
                const int32_t latest = std::max(earliest, day_number(last_fixed_listing));
                s.listed = date_of(weekday_on_or_after(
                    earliest + static_cast<int32_t>(m_random.below(static_cast<uint32_t>(latest - earliest + 1)))));
                s.tick = 0.001;
                s.limit = 0.20;
                // Bonds of 100 yuan face value.
                s.total_shares = std::floor(log_between(m_random, 3e8, 8e9) / 100 / 10) * 10;
                s.tradable_shares = s.total_shares;
                s.issue_price = 100;
                s.industry = issuer->industry;
                s.sub_industry = issuer->sub_industry;
                s.region = issuer->region;
                m_u.securities.push_back(std::move(s));
            }
        }
    }

    void add_reits()
    {
        // Endings for the names of the trusts: each follows a fresh brand and goes before "REIT".
        static const char* const assets[] = {"产园", "高速", "仓储", "能源", "水务", "租住", "消费", "数据"};
        std::set<std::string> given;
        for (const auto& [first, last, count, market, section] :
             {std::tuple<uint32_t, uint32_t, int, uint8_t, uint16_t>{508000, 508099, 20, 2, sec::shanghai_reits},
              {180101, 180899, 12, 1, sec::shenzhen_reits}}) {
            for (const uint32_t number : chosen_numbers(m_random, first, last, count)) {
                std::string name;
                do
                    name = next_brand() + assets[m_random.below(std::size(assets))];
                while (!given.insert(name).second);
                listed_security s;
                s.market = market;
                s.section = section;
                s.code = six_digits(number);
                s.kind = security_kind::reit;
                s.name = gbk(name + "REIT");
                s.full_name = gbk(name + "封闭式基础设施证券投资基金");
                const int32_t first_day = day_number({2021, 6, 21});
                // Counted to the fixed last listing day rather than to today, so that a trust's
                // date is the same whichever day the universe is built for. It is at least 1, as a
                // draw needs a range that is not empty.
                const int32_t span = std::max(1, day_number(last_fixed_listing) - first_day);
                s.listed = date_of(weekday_on_or_after(first_day + static_cast<int32_t>(m_random.below(span))));
                s.tick = 0.001;
                s.limit = 0.10;
                s.total_shares = whole_hundreds(log_between(m_random, 3e8, 2e9));
                s.tradable_shares = whole_hundreds(s.total_shares * m_random.between(0.3, 0.8));
                s.issue_price = std::round(m_random.between(2.5, 10) * 1000) / 1000;
                m_u.securities.push_back(std::move(s));
            }
        }
    }

    // A treated stock's short name: the mark in front and as much of its name as keeps the whole
    // within the 8 bytes of an exchange's short name ("*ST" and two characters, "ST" and three),
    // unless that cut name is another stock's already.
    std::string treated_name(const std::string& mark, const std::string& name) const
    {
        std::string kept;
        for (size_t i = 0; i < name.size();) {
            // GBK lead bytes start at 0x81, and a Chinese character takes two bytes. The cut falls
            // between characters and never inside one.
            const size_t width = static_cast<unsigned char>(name[i]) >= 0x81 ? 2 : 1;
            // With "*ST" two characters make 3 + 4 = 7 bytes and a third would make 9; with "ST"
            // three make 2 + 6 = 8, which still fits.
            if (mark.size() + kept.size() + width > 8)
                break;
            kept.append(name, i, width);
            i += width;
        }
        const std::string cut = mark + kept;
        // Compared with the names as they stand now, so a stock treated earlier already counts
        // with its mark. On a clash the whole name is kept behind the mark, though it may pass 8
        // bytes.
        for (const auto& other : m_u.securities)
            if (other.name == cut)
                return mark + name;
        return cut;
    }

    // Special treatment for some old stocks of weak companies (the daily limit of a main board
    // narrows to 5 %; the growth boards keep theirs), and a few suspended for the day.
    void mark_special_cases()
    {
        // Positions and not pointers. The list also holds stocks not yet listed on the day asked
        // for, so that the draws below fall on the same stocks every time.
        std::vector<size_t> old;
        for (size_t i = 0; i < m_u.securities.size(); ++i) {
            const auto& s = m_u.securities[i];
            if (s.kind == security_kind::a_share && s.market != 0x0A && s.listed < treated_listed_before &&
                s.total_shares < 5e9)
                old.push_back(i);
        }
        for (size_t i = 0; i < old.size(); ++i) {
            listed_security& s = m_u.securities[old[i]];
            // One draw of a thousand per stock: below 18 gives "*ST", 18 to 39 "ST", 40 and 41 a
            // suspension, and the rest, 95.8 %, nothing. No stock is both treated and suspended.
            const uint32_t draw = m_random.below(1000);
            if (draw < 40) {
                s.special_treatment = true;
                s.name = treated_name(draw < 18 ? "*ST" : "ST", s.name);
                // Main boards have 0.10 and narrow to 0.05; the growth and science boards have
                // 0.20 and stay.
                if (s.limit < 0.15)
                    s.limit = 0.05;
            } else if (draw < 42) {
                s.suspended = true;
            }
        }
    }

    // The block must be an id from add_block, never 0. Only the symbol is stored, so a member
    // stays valid when the securities are sorted or some are left out.
    void join(uint16_t block, const listed_security& s) { m_u.blocks[block - 1].members.push_back({s.market, s.code}); }

    // Puts every A share into its blocks: industry, region, style, concepts and statistics. B
    // shares and bonds carry the industry of their company in the record but join no block.
    void fill_blocks()
    {
        const auto& industries = industry_table();
        const auto& groups = concept_table();
        std::vector<listed_security*> a_shares;
        for (auto& s : m_u.securities)
            if (s.kind == security_kind::a_share)
                a_shares.push_back(&s);
        std::vector<const listed_security*> sorted(a_shares.begin(), a_shares.end());
        // Largest first; equal sizes keep the order they were added in, so the ranks come out the
        // same on every machine.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto* a, const auto* b) { return a->total_shares > b->total_shares; });
        // Ranks count the stocks listed after today as well, so that a stock's style does not
        // change with the day the universe is built for.
        std::map<const listed_security*, size_t> size_rank;
        for (size_t i = 0; i < sorted.size(); ++i)
            size_rank[sorted[i]] = i;

        for (auto& s : m_u.securities) {
            if (s.kind != security_kind::a_share)
                continue;
            const company& c = m_companies.at({s.market, s.code});
            const industry_spec& industry = industries[c.industry];
            join(s.industry, s);
            join(s.sub_industry, s);
            // The flat blocks hold the same stocks as the two-level ones under ids of their own;
            // the record keeps only the two-level ids.
            join(m_flat_two.at(industry.children[c.child]), s);
            join(m_flat_one[c.industry], s);
            join(s.region, s);
            // Style: size by rank of share capital, value or growth by industry.
            const size_t rank = size_rank.at(&s);
            const size_t size = rank < 300 ? 0 : rank < 1000 ? 1 : 2;
            // A value industry makes no draw; of the other stocks about a third count as value all
            // the same.
            const bool value = industry.value || m_random.below(100) < 35;
            // The styles go in pairs by size, value before growth: a middle-sized growth stock
            // takes 1 * 2 + 1 = 3.
            s.style = m_styles[size * 2 + (value ? 0 : 1)];
            join(s.style, s);
            // Concepts: two to four of the groups its industry takes up, one to three of any.
            std::vector<size_t> fitting, general;
            // Sorts the groups into those open to every industry and those that name this one; the
            // others are out of reach for the stock.
            for (size_t g = 0; g < groups.size(); ++g) {
                const auto& list = groups[g].industries;
                if (list.empty())
                    general.push_back(g);
                else if (std::find(list.begin(), list.end(), industry.name) != list.end())
                    fitting.push_back(g);
            }
            // A stock whose industry no group names draws from the general ones twice, as an empty
            // list cannot be drawn from.
            if (fitting.empty())
                fitting = general;
            // A set, as several draws can meet the same concept: the stock then has fewer concepts
            // than draws, and joins none of them twice.
            std::set<uint16_t> chosen;
            auto take_from = [&](const std::vector<size_t>& from, uint32_t n) {
                for (uint32_t k = 0; k < n; ++k) {
                    const size_t g = from[m_random.below(static_cast<uint32_t>(from.size()))];
                    chosen.insert(m_concepts[g][m_random.below(static_cast<uint32_t>(m_concepts[g].size()))]);
                }
            };
            // A group may be drawn again, so these count draws and not different groups: 2 to 4
            // here and 1 to 3 below.
            take_from(fitting, 2 + m_random.below(3));
            take_from(general, 1 + m_random.below(3));
            s.concepts.assign(chosen.begin(), chosen.end());
            for (const uint16_t id : s.concepts)
                join(id, s);
            // Statistics.
            join(m_statistics[0], s);
            join(m_statistics[s.market == 2 ? 1 : s.market == 1 ? 2 : 3], s);
            // Growth board codes start with 300 or 301, and no other board of A shares starts with
            // 30.
            if (s.code.starts_with("30"))
                join(m_statistics[4], s);
            if (s.code.starts_with("688"))
                join(m_statistics[5], s);
            join(m_statistics[6], s);
        }
        // A concept that drew few stocks takes some of its group's industries.
        for (size_t g = 0; g < groups.size(); ++g)
            for (const uint16_t id : m_concepts[g]) {
                universe_block& block = m_u.blocks[id - 1];
                // Adds stocks until the block has 8 members or 400 draws were made. The limit ends
                // the loop when too few stocks fit, so a block can stay smaller.
                for (size_t tries = 0; block.members.size() < 8 && tries < 400; ++tries) {
                    listed_security& s = *a_shares[m_random.below(static_cast<uint32_t>(a_shares.size()))];
                    const auto& list = groups[g].industries;
                    const auto& name = industries[m_companies.at({s.market, s.code}).industry].name;
                    // Passes over a stock of an industry the group does not name, and one that has
                    // the concept already, which would otherwise be a member twice.
                    if ((!list.empty() && std::find(list.begin(), list.end(), name) == list.end()) ||
                        std::find(s.concepts.begin(), s.concepts.end(), id) != s.concepts.end())
                        continue;
                    // Added at the end, so the concepts of such a stock are no longer in ascending
                    // order.
                    s.concepts.push_back(id);
                    join(id, s);
                }
            }
    }

    // Makes an index with its members and a listed record for each exchange rule and for each
    // block. Runs after fill_blocks, whose members it copies, and after the special cases, which
    // the selected indexes leave out.
    void add_indexes()
    {
        // Every code of index_rules needs a day here: at() below throws for one that is missing.
        static const std::map<std::string, qen::xdate> base_days = {
            {"000001", {1990, 12, 19}}, {"000016", {2004, 1, 2}},  {"000010", {2002, 7, 1}},
            {"000300", {2005, 4, 8}},   {"000905", {2007, 1, 15}}, {"000688", {2020, 7, 23}},
            {"399001", {1995, 1, 23}},  {"399006", {2010, 6, 1}},  {"399005", {2006, 1, 24}},
            {"399106", {1991, 4, 3}},   {"399903", {2006, 5, 29}}, {"399004", {2003, 1, 2}}};
        // The records are added once every index has its members: the members point into the list.
        std::vector<listed_security> records;
        for (const index_rule& rule : index_rules()) {
            std::vector<const listed_security*> pool;
            for (const auto& s : m_u.securities)
                if (in_pool(rule.pool, s) &&
                    (rule.largest == 0 ||
                     (!s.special_treatment && !s.suspended && s.listed < selected_listed_before)))
                    pool.push_back(&s);
            // The largest are chosen by total shares, even where the weights go by tradable
            // shares.
            std::stable_sort(pool.begin(), pool.end(), [](const auto* a, const auto* b) {
                return a->total_shares > b->total_shares;
            });
            if (rule.largest > 0) {
                // A skip of 300 and a size of 500 take the positions 300 to 799 of the sorted
                // pool, the 301st to the 800th largest. Both ends are held within the pool, so a
                // small pool gives fewer members or none.
                const size_t from = std::min(pool.size(), static_cast<size_t>(rule.skip));
                const size_t to = std::min(pool.size(), from + static_cast<size_t>(rule.largest));
                pool = std::vector<const listed_security*>(pool.begin() + static_cast<long>(from),
                                                           pool.begin() + static_cast<long>(to));
            }
            universe_index index;
            index.symbol = {rule.market, rule.code};
            index.level = rule.level;
            for (const auto* s : pool)
                index.members.push_back({{s->market, s->code}, rule.total_shares ? s->total_shares : index_weight(*s)});
            // From order of size to order of symbol; the ranking is not needed after the cut.
            std::sort(index.members.begin(), index.members.end(),
                      [](const auto& a, const auto& b) { return a.symbol < b.symbol; });
            m_u.indexes.push_back(std::move(index));

            listed_security record;
            record.market = rule.market;
            record.section = rule.market == 2 ? sec::shanghai_index : sec::shenzhen_index;
            record.code = rule.code;
            record.kind = security_kind::index;
            record.name = gbk(rule.name);
            record.full_name = record.name;
            record.listed = base_days.at(rule.code);
            // 0 means no daily limit, where the default would give an index one of 10 %.
            record.limit = 0;
            records.push_back(std::move(record));
        }
        // In GBK, as the block names it is compared with were converted by add_block.
        const std::set<std::string> equal_weight = {gbk("平均股价")};
        for (const auto& block : m_u.blocks) {
            universe_index index;
            index.symbol = {2, block.index_code};
            // The last draws of the build, one for each block: blocks added or removed shift the
            // levels after them.
            index.level = std::round(m_random.between(800, 3000) * 100) / 100;
            for (const auto& member : block.members) {
                const listed_security& s = *find_built(member);
                // The average price weighs every stock alike.
                index.members.push_back({member, equal_weight.count(block.name) ? 1e8 : index_weight(s)});
            }
            m_u.indexes.push_back(std::move(index));

            listed_security record;
            record.market = 2;
            record.section = sec::block_indexes;
            record.code = block.index_code;
            record.kind = security_kind::block_index;
            record.name = block.name;
            record.full_name = block.category + block.name;
            record.listed = qen::xdate(2005, 1, 4);
            record.limit = 0;
            records.push_back(std::move(record));
        }
        // Only now, when nothing points into the list any more except m_lookup, which is not used
        // again before finish clears it.
        for (auto& record : records)
            m_u.securities.push_back(std::move(record));
    }

    // Finds a security while the indexes are built. The map is filled on the first call and holds
    // pointers into the list, so the list must not change until the last call; at() throws for a
    // symbol that was never added.
    const listed_security* find_built(const symbol_info& symbol)
    {
        if (m_lookup.empty())
            for (const auto& s : m_u.securities)
                m_lookup[{s.market, s.code}] = &s;
        return m_lookup.at(symbol);
    }

    // The listings on or after the day the universe is built for are not there yet: they leave
    // the lists, blocks and indexes once everything was drawn.
    void leave_out_later_listings()
    {
        // Collected as symbols, since erasing from the list moves the securities and would spoil
        // pointers or positions.
        std::set<symbol_info> later;
        for (const auto& s : m_u.securities)
            if (s.listed >= m_today)
                later.insert({s.market, s.code});
        if (later.empty())
            return;
        // Nothing moves up for what is left out: a selected index keeps fewer members, and an
        // emptied block stays, as its id is its position.
        std::erase_if(m_u.securities, [&](const auto& s) { return later.count({s.market, s.code}) != 0; });
        for (auto& block : m_u.blocks)
            std::erase_if(block.members, [&](const auto& m) { return later.count(m) != 0; });
        for (auto& index : m_u.indexes)
            std::erase_if(index.members, [&](const auto& m) { return later.count(m.symbol) != 0; });
    }

    security_universe finish()
    {
        // Its pointers would dangle once securities are erased and sorted below.
        m_lookup.clear();
        leave_out_later_listings();
        // The place of a section in the listing order; a section not in the table comes after all
        // the others of its market.
        auto section_rank = [](uint16_t section) {
            // Indexes first, then the boards, then the other kinds, as the exchanges list them.
            static const uint16_t order[] = {sec::shenzhen_index, sec::shenzhen_main,   sec::shenzhen_sme,
                                             sec::shenzhen_growth, sec::shenzhen_b,     sec::shenzhen_funds,
                                             sec::shenzhen_bonds, sec::shenzhen_reits,  sec::shanghai_index,
                                             sec::shanghai_main,  sec::shanghai_science, sec::shanghai_b,
                                             sec::shanghai_funds, sec::shanghai_bonds,  sec::shanghai_reits,
                                             sec::block_indexes,  sec::beijing_main};
            return std::find(std::begin(order), std::end(order), section) - std::begin(order);
        };
        // By market number first, so Shenzhen (1), Shanghai (2) and then Beijing (10); within a
        // section by code.
        std::stable_sort(m_u.securities.begin(), m_u.securities.end(), [&](const auto& a, const auto& b) {
            return std::tuple(a.market, section_rank(a.section), a.code) <
                   std::tuple(b.market, section_rank(b.section), b.code);
        });
        for (auto& s : m_u.securities) {
            // Made from the final name, so a treated stock's initials start with "ST".
            s.pinyin = pinyin_initials(s.name);
            // Positions are taken after the sort and stay right when the universe is moved or
            // copied, which pointers would not.
            m_u.security_positions[{s.market, s.code}] = static_cast<size_t>(&s - m_u.securities.data());
        }
        for (size_t i = 0; i < m_u.indexes.size(); ++i)
            m_u.index_positions[m_u.indexes[i].symbol] = i;
        return std::move(m_u);
    }

    const uint64_t m_seed;
    qen::xdate m_today;
    // The one stream behind the build, company_brands aside: a draw added, dropped or moved
    // anywhere changes all that is drawn after it.
    seeded_random m_random;
    security_universe m_u;
    std::vector<std::string> m_brands;
    size_t m_next_brand = 0;
    std::map<symbol_info, company> m_companies;
    std::set<std::string> m_b_twins;
    std::map<symbol_info, const listed_security*> m_lookup;
    // Block ids by table position; m_statistics follows the order of the names in add_blocks.
    std::vector<uint16_t> m_level_one, m_flat_one, m_regions, m_styles, m_statistics;
    // The ids of the children of each industry, and of the concepts of each group, by position in
    // their tables.
    std::vector<std::vector<uint16_t>> m_level_two, m_concepts;
    // By the name of the second-level industry, so that name must be given once only among all
    // industries.
    std::map<std::string, uint16_t> m_flat_two;
};

}  // namespace

// The steps rise for any one draw, and free_float caps them, so a float grows with age and never
// shrinks. With a draw of 0.5 and a free float of 0.8 it is 0.15 in the first 30 days, 0.25 up to
// a year, 0.60 up to three years and 0.80 after that.
double float_share(int32_t days_listed, double free_float, double draw)
{
    if (days_listed < 30)
        return std::min(free_float, 0.05 + 0.20 * draw);
    if (days_listed < 365)
        return std::min(free_float, 0.10 + 0.30 * draw);
    if (days_listed < 3 * 365)
        return std::min(free_float, 0.35 + 0.50 * draw);
    return free_float;
}

double tradable_shares_on(const listed_security& security, const qen::xdate& day)
{
    // Other kinds, and records without a free float or a listing day, keep the number they were
    // given.
    if (security.kind != security_kind::a_share || security.free_float <= 0 || security.listed.isempty())
        return security.tradable_shares;
    // A day before the listing counts as the listing day itself.
    const int32_t days = std::max(0, day_number(day) - day_number(security.listed));
    return whole_hundreds(security.total_shares * float_share(days, security.free_float, security.float_draw));
}

// The pointer leads into this universe's own list and lasts only as long as the universe does;
// null for a symbol it does not list.
const listed_security* security_universe::find(const symbol_info& symbol) const
{
    const auto it = security_positions.find(symbol);
    return it == security_positions.end() ? nullptr : &securities[it->second];
}

const universe_index* security_universe::index_of(const symbol_info& symbol) const
{
    const auto it = index_positions.find(symbol);
    return it == index_positions.end() ? nullptr : &indexes[it->second];
}

const universe_block* security_universe::block(uint16_t id) const
{
    // Id 0, which records use for no block, gives null, as does any id past the last block.
    return id >= 1 && id <= blocks.size() ? &blocks[id - 1] : nullptr;
}

security_universe build_universe(uint64_t seed, const qen::xdate& today) { return universe_builder(seed, today).build(); }

// Keeps one universe, the last asked for, as building one is long work. Asking for another seed or
// day replaces it, while callers that hold the earlier one keep it alive through their own
// pointer.
std::shared_ptr<const security_universe> shared_universe(uint64_t seed, const qen::xdate& today)
{
    static std::mutex mutex;
    static uint64_t kept_seed = 0;
    static qen::xdate kept_day;
    static std::shared_ptr<const security_universe> kept;
    // Held during the build too, so that callers who come at the same time wait and share one
    // universe instead of building several.
    std::lock_guard guard(mutex);
    if (!kept || kept_seed != seed || kept_day != today) {
        kept = std::make_shared<const security_universe>(build_universe(seed, today));
        // The seed and day are noted only after the build: if it throws, the universe kept before
        // still matches them.
        kept_seed = seed;
        kept_day = today;
    }
    return kept;
}

}  // namespace quote_server
