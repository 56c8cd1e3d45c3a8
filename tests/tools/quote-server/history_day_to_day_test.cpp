// A security's past does not hang on the day the market is made: the terminal keeps the bars it
// downloaded and appends the new days, so the market made on the next trading day must hold the
// same universe records, the same day bars, ex-rights events and minutes up to the day before,
// with one more day at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <string>
#include <vector>

#include "base/recordset.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/server_module.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using quote_server::bar_values;
using quote_server::listed_security;
using quote_server::security_kind;
using quote_server::security_universe;

const qen::xdate friday(2026, 12, 18), monday(2026, 12, 21);

bool same_bar(const bar_values& a, const bar_values& b)
{
    return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close && a.volume == b.volume &&
           a.amount == b.amount;
}

bool same_event(const quote_server::ex_rights_event& a, const quote_server::ex_rights_event& b)
{
    return a.day == b.day && a.cash_per_10 == b.cash_per_10 && a.bonus_per_10 == b.bonus_per_10 &&
           a.rights_per_10 == b.rights_per_10 && a.rights_price == b.rights_price;
}

// The symbol's history on the later day holds the earlier day's, bar for bar to the last bit,
// and one bar more.
void expect_same_past(const quote_server::market_model& earlier, const quote_server::market_model& later,
                      const symbol_info& symbol)
{
    SCOPED_TRACE(std::to_string(symbol.market) + " " + symbol.code);
    const auto before = earlier.day_bars(symbol), after = later.day_bars(symbol);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(earlier.history_days(symbol).front(), later.history_days(symbol).front());
    for (size_t d = 0; d < before.size(); ++d)
        ASSERT_TRUE(same_bar(before[d], after[d])) << "bar " << d << " of " << before.size() << ": close "
                                                   << before[d].close << " against " << after[d].close;
    const auto& events = earlier.ex_rights(symbol);
    const auto& later_events = later.ex_rights(symbol);
    ASSERT_GE(later_events.size(), events.size());
    for (size_t e = 0; e < events.size(); ++e)
        EXPECT_TRUE(same_event(events[e], later_events[e])) << events[e].day.tostr();
}

// Every security listed before Friday is on Monday's list as it was, and every index and block
// keeps its members with their weights (Monday may add the listings of Friday).
TEST(history_day_to_day, a_security_listed_before_a_day_keeps_its_record_on_the_next)
{
    const security_universe before = quote_server::build_universe(7, friday);
    const security_universe after = quote_server::build_universe(7, monday);
    EXPECT_GE(after.securities.size(), before.securities.size());
    for (const listed_security& s : before.securities) {
        const listed_security* again = after.find({s.market, s.code});
        ASSERT_NE(again, nullptr) << s.code;
        ASSERT_EQ(std::tie(s.name, s.listed, s.section, s.limit, s.tick, s.issue_price, s.total_shares,
                           s.special_treatment, s.suspended, s.industry, s.concepts),
                  std::tie(again->name, again->listed, again->section, again->limit, again->tick,
                           again->issue_price, again->total_shares, again->special_treatment, again->suspended,
                           again->industry, again->concepts))
            << s.code;
    }
    for (const auto& index : before.indexes) {
        const auto* again = after.index_of(index.symbol);
        ASSERT_NE(again, nullptr) << index.symbol.code;
        EXPECT_EQ(again->level, index.level) << index.symbol.code;
        std::map<symbol_info, double> weights;
        for (const auto& m : again->members)
            weights[m.symbol] = m.shares;
        for (const auto& m : index.members)
            ASSERT_EQ(weights[m.symbol], m.shares) << index.symbol.code << " " << m.symbol.code;
    }
    // The exchanges list now and then: the days before Monday brought some.
    size_t recent = 0;
    for (const listed_security& s : before.securities)
        recent += s.kind == security_kind::a_share && s.listed >= qen::xdate(2026, 12, 1);
    EXPECT_GE(recent, 3u);
}

// The full market from the listing days, made on Friday and on Monday: every stock's bars up to
// Thursday are the same (a sample of every board, and the newest listings).
TEST(history_day_to_day, a_stocks_day_bars_up_to_the_day_before_stay_on_the_next_day)
{
    quote_server::data_options options;
    options.seed = 7;
    options.scale = quote_server::market_scale::full;
    options.histories_from_listing = true;
    options.today = friday;
    const security_universe earlier_universe = quote_server::build_universe(options.seed, friday);
    const security_universe later_universe = quote_server::build_universe(options.seed, monday);
    const auto installation = quote_server::server_installation(options);
    const quote_server::market_model earlier(options.seed, installation, options.day_history_days, friday,
                                             &earlier_universe, true);
    const quote_server::market_model later(options.seed, installation, options.day_history_days, monday,
                                           &later_universe, true);
    size_t compared = 0;
    for (size_t i = 0; i < earlier_universe.securities.size(); ++i) {
        const listed_security& s = earlier_universe.securities[i];
        if (s.kind == security_kind::index || s.kind == security_kind::block_index)
            continue;
        if (i % 23 != 0 && s.listed < qen::xdate(2026, 11, 1))
            continue;
        expect_same_past(earlier, later, {s.market, s.code});
        ++compared;
    }
    EXPECT_GT(compared, 200u);
}

// A small market whose stocks and index have listings: the index, summed from its members, has the
// same past on Monday although a member joined on Friday, and a stock's minute history of the days
// both hold is the same to the byte.
class small_listed_market : public ::testing::Test {
protected:
    void SetUp() override
    {
        options.seed = 11;
        options.minute_history_days = 3;
        installation = quote_server::server_installation(options);
        for (const auto& market : installation.markets)
            for (const auto& s : market.symbols) {
                if (market.id != 1)
                    continue;
                if (q_symbol::is_index_section(s.secid)) {
                    if (index.code.empty())
                        index = {1, s.code};
                } else if (stocks.size() < 4) {
                    stocks.push_back({{1, s.code}, s.secid});
                }
            }
        ASSERT_FALSE(index.code.empty());
        ASSERT_EQ(stocks.size(), 4u);
    }

    // The universe of the day: three stocks of some years, a fourth listed on Friday, and the
    // index over those listed.
    security_universe universe_of(const qen::xdate& today) const
    {
        const qen::xdate listed[] = {{2014, 3, 3}, {2018, 6, 1}, {2021, 1, 4}, friday};
        security_universe u;
        quote_server::universe_index summed{index, 10000, {}};
        for (size_t i = 0; i < stocks.size(); ++i) {
            if (!(listed[i] < today))
                continue;
            listed_security s;
            s.market = 1;
            s.section = stocks[i].second;
            s.code = stocks[i].first.code;
            s.listed = listed[i];
            s.total_shares = s.tradable_shares = 1e9 * static_cast<double>(i + 1);
            s.issue_price = 8 + static_cast<double>(i);
            u.securities.push_back(s);
            summed.members.push_back({stocks[i].first, s.total_shares});
        }
        listed_security record;
        record.market = 1;
        record.code = index.code;
        record.kind = security_kind::index;
        record.listed = qen::xdate(2012, 1, 4);
        record.limit = 0;
        u.securities.push_back(record);
        u.indexes.push_back(summed);
        for (size_t i = 0; i < u.securities.size(); ++i)
            u.security_positions[{u.securities[i].market, u.securities[i].code}] = i;
        u.index_positions[index] = 0;
        return u;
    }

    // The installation written into `root`, and `module` serving its markets from there.
    void open_installation(quote_server::server_module& module, const temp_folder& root) const
    {
        quote_fixture::write_installation(root.path(), installation);
        module.set_main_path(root.path());
        for (const auto& market : installation.markets)
            module.add_market(market.id);
    }

    quote_server::data_options options;
    quote_fixture::installation installation;
    symbol_info index;
    std::vector<std::pair<symbol_info, uint16_t>> stocks;
};

TEST_F(small_listed_market, an_index_keeps_its_past_when_a_member_joins)
{
    const security_universe on_friday = universe_of(friday), on_monday = universe_of(monday);
    const quote_server::market_model earlier(options.seed, installation, options.day_history_days, friday, &on_friday,
                                             true);
    const quote_server::market_model later(options.seed, installation, options.day_history_days, monday, &on_monday,
                                           true);
    ASSERT_EQ(later.members(index).size(), earlier.members(index).size() + 1);
    expect_same_past(earlier, later, index);
    for (size_t i = 0; i < 3; ++i)
        expect_same_past(earlier, later, stocks[i].first);
    // So do its members up and down; Friday's listing trades its first day on the new bar and
    // counts in neither.
    const auto before = earlier.members_moved_by_day(index), after = later.members_moved_by_day(index);
    ASSERT_EQ(after.size(), before.size() + 1);
    uint32_t moves = 0;
    for (size_t d = 0; d < before.size(); ++d) {
        EXPECT_EQ(after[d].up, before[d].up) << "day " << d;
        EXPECT_EQ(after[d].down, before[d].down) << "day " << d;
        moves += before[d].up + before[d].down;
    }
    EXPECT_GT(moves, 0u);
    EXPECT_LE(after.back().up + after.back().down, 3u);
}

// The index's day file holds them as items 230 and 231, which ADVANCE and DECLINE read.
TEST_F(small_listed_market, an_indexs_day_file_holds_its_members_up_and_down)
{
    const security_universe on_monday = universe_of(monday);
    const quote_server::market_model model(options.seed, installation, options.day_history_days, monday, &on_monday,
                                           true);
    temp_folder root;
    quote_server::server_module module;
    open_installation(module, root);
    ASSERT_TRUE(quote_server::write_symbol_history(module, options, model, index, quote_server::history_part::day));
    std::shared_ptr<q_hisfile> file;
    ASSERT_TRUE(module.find_symbol(index)->get_history(true)->get_hisfile(101, file) && file);
    qen::rs::recordset rs;
    ASSERT_TRUE(rs.load(file->get_path().c_str()));
    const auto moved = model.members_moved_by_day(index);
    ASSERT_EQ(rs.get_reccount(), moved.size());
    const int up = rs.get_fieldinfo_pos(230), down = rs.get_fieldinfo_pos(231);
    ASSERT_GE(up, 0);
    ASSERT_GE(down, 0);
    for (uint32_t r = 0; r < rs.get_reccount(); ++r) {
        uint32_t ups = 0, downs = 0;
        rs.get_field(static_cast<int>(r), up).get(ups);
        rs.get_field(static_cast<int>(r), down).get(downs);
        EXPECT_EQ(ups, moved[r].up) << "day " << r;
        EXPECT_EQ(downs, moved[r].down) << "day " << r;
    }
}

TEST_F(small_listed_market, the_minutes_of_the_days_both_hold_are_the_same)
{
    auto minute_records = [&](const qen::xdate& today, const security_universe& universe, temp_folder& root) {
        const quote_server::market_model model(options.seed, installation, options.day_history_days, today,
                                               &universe, true);
        quote_server::server_module module;
        open_installation(module, root);
        const symbol_info stock = stocks[1].first;
        EXPECT_TRUE(quote_server::write_symbol_histories(module, options, model, stock));
        std::shared_ptr<q_hisfile> file;
        const auto history = module.find_symbol(stock)->get_history(true);
        EXPECT_TRUE(history && history->get_hisfile(1, file) && file);
        qen::rs::recordset rs;
        EXPECT_TRUE(file && rs.load(file->get_path().c_str()));
        std::vector<std::string> records;
        for (uint32_t r = 0; r < rs.get_reccount(); ++r)
            records.emplace_back(reinterpret_cast<const char*>(rs.get_record_buffer(static_cast<int>(r))),
                                 rs.get_recsize());
        return records;
    };
    temp_folder first, second;
    const security_universe on_friday = universe_of(friday), on_monday = universe_of(monday);
    const auto before = minute_records(friday, on_friday, first);
    const auto after = minute_records(monday, on_monday, second);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_EQ(before.size() % 3, 0u);
    // Friday's file holds Tuesday to Thursday, Monday's Wednesday to Friday.
    const size_t per_day = before.size() / 3;
    for (size_t r = 0; r < 2 * per_day; ++r)
        ASSERT_EQ(before[per_day + r], after[r]) << "minute " << r % per_day << " of day " << 1 + r / per_day;
}

// A day file written on an earlier day is brought up to a later day's last bar by appending the
// days since: the same bytes as the file written whole on that day, and the days it held are not
// written again (a mark put into its first bar stays).
TEST_F(small_listed_market, a_kept_day_file_gains_the_days_since_and_matches_a_whole_one)
{
    const symbol_info stock = stocks[2].first;
    const security_universe on_monday = universe_of(monday);
    const quote_server::market_model later(options.seed, installation, options.day_history_days, monday, &on_monday,
                                           true);
    // The byte of the first bar that the kept file's mark flips.
    size_t marked = 0;
    auto day_file_of = [&](temp_folder& root, const quote_server::market_model* written_on) {
        quote_server::server_module module;
        open_installation(module, root);
        std::shared_ptr<q_hisfile> file;
        module.find_symbol(stock)->get_history(true)->get_hisfile(101, file);
        if (written_on) {
            EXPECT_TRUE(quote_server::write_symbol_history(module, options, *written_on, stock,
                                                           quote_server::history_part::day));
            std::string bytes = read_file(file->get_path());
            marked = (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) + 5;
            bytes[marked] ^= 0x01;
            write_file(file->get_path(), bytes);
            EXPECT_TRUE(quote_server::extend_day_history(module, options, later, stock));
        } else {
            EXPECT_TRUE(quote_server::write_symbol_history(module, options, later, stock,
                                                           quote_server::history_part::day));
        }
        return read_file(file->get_path());
    };
    temp_folder whole_root;
    const std::string whole = day_file_of(whole_root, nullptr);
    ASSERT_FALSE(whole.empty());
    // Written on Friday (one day since, the model's last bar) and on Wednesday (three days since).
    for (const qen::xdate& written : {friday, qen::xdate(2026, 12, 16)}) {
        SCOPED_TRACE(written.tostr());
        const security_universe then = universe_of(written);
        const quote_server::market_model earlier(options.seed, installation, options.day_history_days, written,
                                                 &then, true);
        temp_folder root;
        std::string extended = day_file_of(root, &earlier);
        ASSERT_EQ(extended.size(), whole.size());
        EXPECT_NE(extended[marked], whole[marked]) << "the kept days were written again";
        extended[marked] = whole[marked];
        EXPECT_EQ(extended, whole);
    }
}

// A market folder linked from a shared one: a day file that already reaches the day gains nothing,
// so it stays the shared file's link rather than become a copy of its own (once a file, every
// start over the linked folder).
TEST_F(small_listed_market, an_up_to_date_day_file_linked_from_a_shared_market_stays_linked)
{
    const symbol_info stock = stocks[2].first;
    const security_universe on_monday = universe_of(monday);
    const quote_server::market_model model(options.seed, installation, options.day_history_days, monday, &on_monday,
                                           true);
    temp_folder root, shared;
    quote_server::server_module module;
    open_installation(module, root);
    std::shared_ptr<q_hisfile> file;
    module.find_symbol(stock)->get_history(true)->get_hisfile(101, file);
    ASSERT_TRUE(file);
    ASSERT_TRUE(quote_server::write_symbol_history(module, options, model, stock, quote_server::history_part::day));
    const std::string link = shared / "day.dat";
    std::filesystem::create_hard_link(file->get_path(), link);
    const std::string before = read_file(link);

    EXPECT_TRUE(quote_server::extend_day_history(module, options, model, stock));
    EXPECT_TRUE(std::filesystem::equivalent(file->get_path(), link)) << "made a copy of its own";
    EXPECT_EQ(std::filesystem::hard_link_count(link), 2u);
    EXPECT_EQ(read_file(link), before);
}

}  // namespace
