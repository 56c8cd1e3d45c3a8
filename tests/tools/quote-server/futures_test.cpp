// The futures exchanges of the loopback server: the products each lists, the contract codes
// by each exchange's convention and the main contract, the trading day of each product as the
// quote module reads it from the written configuration, and prices that keep their limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/common/xstr.h"
#include "quote/module/q_symbol.h"
#include "server_harness.h"
#include "base/clock.h"
#include "tools/quote-server/day_states.h"
#include "tools/quote-server/futures/futures_catalogue.h"
#include "tools/quote-server/futures/futures_contracts.h"
#include "tools/quote-server/futures/futures_markets.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/server_module.h"

namespace {

using namespace quote_server;

const futures_product& product(uint8_t market, const char* code)
{
    const futures_product* p = find_product(market, code);
    EXPECT_NE(p, nullptr) << code;
    static const futures_product none;
    return p ? *p : none;
}

std::vector<std::string> codes_of(const std::vector<futures_contract>& contracts)
{
    std::vector<std::string> codes;
    for (const auto& c : contracts)
        codes.push_back(c.code);
    return codes;
}

std::string main_of(const std::vector<futures_contract>& contracts)
{
    std::string main;
    for (const auto& c : contracts)
        if (c.main) {
            EXPECT_TRUE(main.empty()) << "two main contracts: " << main << " and " << c.code;
            main = c.code;
        }
    return main;
}

// Each exchange on the market the terminal's futures pages give it, with the products a
// trader looks for, each product on one market only.
TEST(futures_catalogue, each_exchange_lists_its_products_on_its_market)
{
    const struct {
        uint8_t market;
        std::vector<std::string> products;
    } cases[] = {
        {shanghai_futures_market, {"cu", "al", "zn", "au", "ag", "rb", "hc", "fu", "ru", "ni", "sp"}},
        {dalian_futures_market, {"a", "m", "y", "p", "c", "i", "j", "jm", "pp", "eg"}},
        {zhengzhou_futures_market, {"MA", "TA", "SR", "CF", "FG", "SA", "AP"}},
        {financial_futures_market, {"IF", "IH", "IC", "IM", "TS", "TF", "T", "TL"}},
        {energy_futures_market, {"sc", "lu", "nr"}},
        {guangzhou_futures_market, {"si", "lc"}},
    };
    std::set<std::string> seen;
    for (const auto& k : cases) {
        std::set<std::string> listed;
        for (const auto* p : products_of(k.market)) {
            listed.insert(p->code);
            EXPECT_TRUE(seen.insert(product_abbreviation(*p)).second) << p->code << " on two markets";
        }
        for (const auto& code : k.products)
            EXPECT_TRUE(listed.count(code)) << code << " missing on market " << int(k.market);
    }
    EXPECT_EQ(futures_market_ids(), (std::vector<uint8_t>{5, 6, 7, 8, 9, 11}));
}

// The full market's futures markets are the exchanges', the day's contracts with pinyin
// initials the keyboard wizard finds; they hold every reference symbol the matrix views date
// their columns by. The small market keeps its few made-up contracts as they were.
TEST(futures_markets, the_full_market_lists_the_exchanges_contracts_of_its_day)
{
    data_options options = server_test::small_data();
    options.scale = market_scale::full;
    options.today = qen::xdate(20240315);
    std::map<std::pair<int, std::string>, const quote_fixture::symbol_spec*> symbols;
    const auto full = server_installation(options);
    for (const auto& market : full.markets)
        for (const auto& s : market.symbols)
            symbols[{market.id, s.code}] = &s;
    for (const auto& [market, code] : {std::pair<int, const char*>{5, "AGL9"}, {6, "AL8"}, {7, "MAL8"}, {8, "TL8"},
                                       {9, "SCL8"}, {11, "SIL8"}, {5, "rb2405"}, {7, "MA405"}, {8, "IF2404"}})
        EXPECT_TRUE(symbols.count({market, code})) << code;
    EXPECT_FALSE(symbols.count({5, "CU2401"}));
    const auto rb = symbols.find({5, "rb2405"});
    ASSERT_NE(rb, symbols.end());
    EXPECT_EQ(rb->second->name, XStr::UTF82GBK("螺纹2405"));
    EXPECT_EQ(rb->second->pinyin, "LW2405");
    for (const auto& [key, s] : symbols)
        if (key.first >= 5 && key.first <= 11 && key.first != 10)
            EXPECT_EQ(s->pinyin.find('*'), std::string::npos) << key.second << " has a character without initials";

    // The small market's made-up copper keeps its own price step: it is no product of the
    // catalogue, though its section's abbreviation is copper's.
    options.scale = market_scale::small;
    const auto small = server_installation(options);
    std::set<std::string> codes;
    for (const auto& market : small.markets)
        if (market.id == 5)
            for (const auto& s : market.symbols)
                codes.insert(s.code);
    EXPECT_TRUE(codes.count("CU2401"));
    EXPECT_EQ(market_model(options.seed, small, 5, qen::xdate(20240315)).tick({5, "CU2401"}), 1);
}

// The contracts listed on a day, by each exchange's way of writing a delivery month, and the
// one trading crowds into.
TEST(futures_catalogue, contracts_follow_the_exchange_convention_and_one_is_the_main_one)
{
    const struct {
        const char* title;
        uint8_t market;
        const char* product;
        uint32_t day;
        std::vector<std::string> codes;
        std::string main;
    } cases[] = {
        {"every month, a year ahead", 5, "rb", 20240315,
         {"rb2403", "rb2404", "rb2405", "rb2406", "rb2407", "rb2408", "rb2409", "rb2410", "rb2411", "rb2412",
          "rb2501", "rb2502"},
         "rb2405"},
        {"the main one rolls weeks before it expires", 5, "rb", 20240420,
         {"rb2405", "rb2406", "rb2407", "rb2408", "rb2409", "rb2410", "rb2411", "rb2412", "rb2501", "rb2502",
          "rb2503", "rb2504"},
         "rb2410"},
        {"three digits, across the year", 7, "MA", 20241220,
         {"MA501", "MA502", "MA503", "MA504", "MA505", "MA506", "MA507", "MA508", "MA509", "MA510", "MA511",
          "MA512"},
         "MA505"},
        {"the listed months only", 6, "m", 20240315,
         {"m2403", "m2405", "m2407", "m2408", "m2409", "m2411", "m2412", "m2501"}, "m2405"},
        {"the nearest months besides the even ones", 5, "au", 20240315,
         {"au2403", "au2404", "au2405", "au2406", "au2408", "au2410", "au2412", "au2502"}, "au2406"},
        {"index futures on their last day", 8, "IF", 20240315, {"IF2403", "IF2404", "IF2406", "IF2409"}, "IF2404"},
        {"index futures after the third Friday", 8, "IF", 20240318, {"IF2404", "IF2405", "IF2406", "IF2409"},
         "IF2404"},
        {"bond futures after the second Friday", 8, "T", 20240311, {"T2406", "T2409", "T2412"}, "T2406"},
        {"the energy exchange", 9, "sc", 20240315,
         {"sc2403", "sc2404", "sc2405", "sc2406", "sc2407", "sc2408", "sc2409", "sc2410", "sc2411", "sc2412",
          "sc2501", "sc2502"},
         "sc2405"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.title);
        const auto contracts = listed_contracts(product(k.market, k.product), qen::xdate(k.day));
        EXPECT_EQ(codes_of(contracts), k.codes);
        EXPECT_EQ(main_of(contracts), k.main);
    }
    EXPECT_EQ(listed_contracts(product(5, "rb"), qen::xdate(20240315))[2].name, "螺纹2405");
    EXPECT_EQ(listed_contracts(product(7, "MA"), qen::xdate(20240315))[2].name, "甲醇405");
}

// What the terminal reads from the written tables and configuration: one section per product
// whose main symbol is the main contract, the continuous contracts and indexes its futures
// pages list, and each product's trading day with its night session.
TEST(futures_markets, the_quote_module_reads_products_sessions_and_main_contracts)
{
    temp_folder tree;
    quote_fixture::installation inst;
    for (const uint8_t id : futures_market_ids())
        inst.markets.push_back(futures_exchange_market(id, qen::xdate(20240315), 3));
    quote_fixture::write_installation(tree.path(), inst);
    server_module module;
    module.set_main_path(tree.path());
    for (const uint8_t id : futures_market_ids())
        module.add_market(id);

    const struct {
        uint8_t market;
        const char* contract;
        const char* section_name;
        uint32_t first_minute;  // the time of minute 0
        uint32_t night_close;   // the time of the night session's last minute; 0: none
        uint32_t last_minute;
        int minutes;
    } cases[] = {
        {5, "rb2405", "螺纹钢", 210000, 225900, 145900, 120 + 225},
        {5, "cu2405", "铜", 210000, 5900, 145900, 240 + 225},
        {5, "au2406", "黄金", 210000, 22900, 145900, 330 + 225},
        {9, "sc2405", "中质含硫原油", 210000, 22900, 145900, 330 + 225},
        {6, "m2405", "豆粕", 210000, 225900, 145900, 120 + 225},
        {7, "MA405", "甲醇", 210000, 225900, 145900, 120 + 225},
        {7, "AP405", "鲜苹果", 90000, 0, 145900, 225},
        {8, "IF2404", "沪深300股指", 93000, 0, 145900, 240},
        {8, "T2406", "10年期国债", 93000, 0, 151400, 255},
        {11, "si2405", "工业硅", 90000, 0, 145900, 225},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.contract);
        const auto symbol = module.find_symbol({k.market, k.contract});
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->get_total_min_count(), k.minutes);
        EXPECT_EQ(symbol->get_min_trade_time_by_pos(0), qen::xtime(k.first_minute));
        // The day sessions of the commodities have 225 minutes; the night session's last
        // minute comes just before them.
        if (k.night_close)
            EXPECT_EQ(symbol->get_min_trade_time_by_pos(k.minutes - 226), qen::xtime(k.night_close));
        EXPECT_EQ(symbol->get_min_trade_time_by_pos(k.minutes - 1), qen::xtime(k.last_minute));
        EXPECT_EQ(module.get_section_name(symbol->get_secid()), XStr::UTF82GBK(k.section_name));
    }

    // A market's own day ends after every product's: its history is saved after the last close.
    const struct {
        uint8_t market;
        uint32_t pre_open, close, close_market;
    } days[] = {{5, 205500, 150000, 151500}, {8, 92500, 151500, 153000}, {11, 85500, 150000, 151500}};
    for (const auto& d : days) {
        market_time_t times;
        ASSERT_EQ(module.get_market_time(times, d.market), 0);
        EXPECT_EQ(times.pre_open, qen::xtime(d.pre_open)) << int(d.market);
        EXPECT_EQ(times.close, qen::xtime(d.close)) << int(d.market);
        EXPECT_EQ(times.close_market, qen::xtime(d.close_market)) << int(d.market);
    }

    for (const uint8_t id : futures_market_ids()) {
        SCOPED_TRACE(int(id));
        std::vector<symbol_info> mains, continuous, indexes;
        module.get_market_main_symbol_vector(mains, id);
        module.get_market_continuous_symbol_vector(continuous, id);
        module.get_market_futures_index_vector(indexes, id);
        EXPECT_EQ(mains.size(), products_of(id).size());
        EXPECT_EQ(continuous.size(), products_of(id).size());
        EXPECT_EQ(indexes.size(), products_of(id).size());
        for (const auto& main : mains) {
            const auto symbol = module.find_symbol(main);
            ASSERT_TRUE(symbol) << main.code;
            const std::string tail = main.code.substr(main.code.size() - 2);
            EXPECT_TRUE(tail != "L8" && tail != "L9") << main.code << " is no listed contract";
        }
    }
    const auto continuous = module.find_symbol({5, "RBL8"});
    ASSERT_TRUE(continuous);
    EXPECT_EQ(continuous->get_name(), XStr::UTF82GBK("螺纹主连"));
}

// The symbol's minute history of `type` (1: one-minute bars, 2: five-minute bars) as written.
qen::rs::recordset minute_history(q_symbol& symbol, uint16_t type)
{
    std::shared_ptr<q_hisfile> file;
    qen::rs::recordset rs;
    EXPECT_TRUE(symbol.get_history(true)->get_hisfile(type, file) && file && rs.load(file->get_path().c_str()));
    return rs;
}

// The (date, time) a bar of a minute history carries, as yyyymmdd and hhmmss.
std::pair<uint32_t, uint32_t> moment_of(const qen::rs::recordset& rs, int row)
{
    qen::xdate date;
    qen::xtime time;
    rs.get_field(row, rs.get_fieldinfo_pos(102)).get(date);
    rs.get_field(row, rs.get_fieldinfo_pos(101)).get(time);
    return {date.get_date(), time.get_time()};
}

// A contract's minute history, which its minute K-lines read, holds each past day's minutes in
// trading order: the night session's evening first, carrying the working day before the trading
// day (as the day's own bars do), then the minutes after midnight and the day session; and the
// minutes make up the day bar.
TEST(futures_markets, a_contracts_minute_history_dates_its_evening_on_the_working_day_before)
{
    temp_folder tree;
    quote_fixture::installation inst;
    inst.markets.push_back(futures_exchange_market(5, qen::xdate(20240319), 3));
    quote_fixture::write_installation(tree.path(), inst);
    server_module module;
    module.set_main_path(tree.path());
    module.add_market(5);
    data_options options = server_test::small_data();
    options.minute_history_days = 2;
    // Tuesday: the two days written are Friday, whose evening fell on Thursday, and Monday, whose
    // evening fell on Friday.
    const market_model model(options.seed, inst, options.day_history_days, qen::xdate(20240319));
    const symbol_info copper{5, "cu2405"};
    ASSERT_TRUE(write_symbol_history(module, options, model, copper, history_part::minutes));
    const auto symbol = module.find_symbol(copper);
    const int per_day = symbol->get_total_min_count();
    ASSERT_EQ(per_day, 240 + 225);
    const qen::rs::recordset minutes = minute_history(*symbol, 1), fives = minute_history(*symbol, 2);
    ASSERT_EQ(minutes.get_reccount(), 2u * per_day);
    ASSERT_EQ(fives.get_reccount(), 2u * (per_day / 5));
    const struct {
        int row;  // of the one-minute file; the five-minute file's bar that ends there
        uint32_t date;
    } cases[] = {
        {0, 20240314},                // Friday's evening, from 21:01, fell on Thursday
        {178, 20240314},              // 23:59
        {179, 20240315},              // from midnight on, the trading day
        {per_day - 1, 20240315},      // Friday's close
        {per_day, 20240315},          // Monday's evening, on Friday
        {2 * per_day - 1, 20240318},  // Monday's close
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moment_of(minutes, c.row).first, c.date) << "minute " << c.row;
        if ((c.row + 1) % 5 == 0)
            EXPECT_EQ(moment_of(fives, (c.row + 1) / 5 - 1), moment_of(minutes, c.row)) << "five minutes to " << c.row;
    }
    for (uint32_t row = 1; row < minutes.get_reccount(); ++row)
        ASSERT_LT(moment_of(minutes, static_cast<int>(row) - 1), moment_of(minutes, static_cast<int>(row))) << row;
    // Each day's minutes make up its day bar: its open, high, low and close.
    const bar_series days = model.day_bars(copper);
    for (int d = 0; d < 2; ++d) {
        const bar_values& day = days[days.size() - 2 + static_cast<size_t>(d)];
        const int first = d * per_day, last = first + per_day - 1;
        double high = 0, low = 1e300;
        for (int row = first; row <= last; ++row) {
            high = std::max(high, number_at(minutes, row, 107));
            low = std::min(low, number_at(minutes, row, 108));
        }
        EXPECT_FLOAT_EQ(number_at(minutes, first, 104), day.open) << "day " << d;
        EXPECT_FLOAT_EQ(high, day.high) << "day " << d;
        EXPECT_FLOAT_EQ(low, day.low) << "day " << d;
        EXPECT_FLOAT_EQ(number_at(minutes, last, 105), day.close) << "day " << d;
    }
}

// An overseas symbol's day runs round the clock from 06:00 and is named by the day it closes on:
// its minute history holds each day from the open, carrying the calendar day before, to the
// close at 06:00, which carries the day itself, so the minutes rise from day to day.
TEST(futures_markets, an_overseas_minute_history_holds_each_day_from_its_open_to_its_close_in_order)
{
    temp_folder tree;
    quote_fixture::installation inst;
    inst.markets.push_back(quote_fixture::overseas_market());
    quote_fixture::write_installation(tree.path(), inst);
    server_module module;
    module.set_main_path(tree.path());
    module.add_market(q_overseas_market);
    data_options options = server_test::small_data();
    options.minute_history_days = 2;
    const market_model model(options.seed, inst, options.day_history_days, qen::xdate(20240319));
    const symbol_info azql{q_overseas_market, "AZQL"};
    ASSERT_TRUE(write_symbol_history(module, options, model, azql, history_part::minutes));
    const auto symbol = module.find_symbol(azql);
    ASSERT_EQ(symbol->get_total_min_count(), 24 * 60);
    const qen::rs::recordset minutes = minute_history(*symbol, 1);
    ASSERT_EQ(minutes.get_reccount(), 2u * 24 * 60);
    const auto moment = [&](int row) { return moment_of(minutes, row); };
    const int last = 2 * 24 * 60 - 1;
    EXPECT_EQ(moment(last), std::pair(20240318u, 60000u)) << "the last day's close";
    EXPECT_EQ(moment(last - 1), std::pair(20240318u, 55900u));
    EXPECT_EQ(moment(last - 24 * 60 + 1), std::pair(20240317u, 60100u)) << "its open, on the day before";
    for (int row = 1; row <= last; ++row)
        ASSERT_LT(moment(row - 1), moment(row)) << row;
}

// A continuous contract is its main contract under another code: the same trades, so the same
// day's volume, amount and open interest, rather than a second market in the same prices.
TEST(futures_prices, a_continuous_contract_trades_its_main_contracts_day)
{
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    clock.set_local(2024, 3, 15, 10, 30, 0);
    temp_folder tree;
    quote_fixture::installation inst;
    inst.markets.push_back(futures_exchange_market(shanghai_futures_market, qen::xdate(20240315), 3));
    quote_fixture::write_installation(tree.path(), inst);
    server_module module;
    module.set_main_path(tree.path());
    module.add_market(shanghai_futures_market);
    const market_model model(7, inst, 30, qen::xdate(20240315));
    day_states days(module, model, 7);
    for (const char* code : {"CUL8", "RBL8"}) {
        SCOPED_TRACE(code);
        const symbol_info continuous{shanghai_futures_market, code};
        const symbol_info main = model.followed(continuous);
        ASSERT_NE(main, continuous);
        const auto continuous_found = module.find_symbol(continuous), main_found = module.find_symbol(main);
        ASSERT_TRUE(continuous_found && main_found);
        const present_state followed = days.at_clock(continuous, *continuous_found);
        const present_state own = days.at_clock(main, *main_found);
        EXPECT_GT(own.volume, 0);
        EXPECT_EQ(followed.volume, own.volume);
        EXPECT_EQ(followed.amount, own.amount);
        EXPECT_EQ(followed.open_interest, own.open_interest);
        EXPECT_EQ(followed.prev_open_interest, own.prev_open_interest);
        const auto& whole = *days.day_of(continuous, *continuous_found)->trades;
        EXPECT_EQ(whole.through_minute(whole.minute_count() - 1).volume,
                  days.day_of(main, *main_found)->trades->through_minute(whole.minute_count() - 1).volume);
    }
}

// Every day of every contract keeps within its limit of the previous settlement on whole
// ticks, settles on a whole tick, at a price of its product's order; the continuous contract is the main one's course
// and the index lies among its contracts.
TEST(futures_prices, contracts_keep_their_limits_at_real_levels)
{
    quote_fixture::installation inst;
    for (const uint8_t id : futures_market_ids())
        inst.markets.push_back(futures_exchange_market(id, qen::xdate(20240315), 4));
    const market_model model(7, inst, 250, qen::xdate(20240315));
    auto on_tick = [](double price, double tick) { return std::abs(price / tick - std::round(price / tick)) < 1e-6; };
    for (const auto& market : inst.markets)
        for (const auto& listed : market.symbols) {
            const auto role = futures_role_of(market, listed);
            if (!role)
                continue;
            SCOPED_TRACE(listed.code);
            const futures_product& p = *role->product;
            const auto& bars = model.day_bars({market.id, listed.code});
            ASSERT_EQ(bars.size(), 250u);
            if (role->what == futures_role::kind::continuous) {
                const auto& main = model.day_bars({market.id, role->main_code});
                for (size_t d = 0; d < bars.size(); ++d)
                    EXPECT_EQ(bars[d].close, main[d].close);
                continue;
            }
            if (role->what == futures_role::kind::index) {
                double low = 1e300, high = 0;
                for (const auto& c : role->contracts) {
                    low = std::min(low, model.day_bars({market.id, c}).back().close);
                    high = std::max(high, model.day_bars({market.id, c}).back().close);
                }
                EXPECT_GE(bars.back().close, low - p.tick);
                EXPECT_LE(bars.back().close, high + p.tick);
                continue;
            }
            EXPECT_GT(bars.back().close, p.level * 0.6);
            EXPECT_LT(bars.back().close, p.level * 1.6);
            for (size_t d = 1; d < bars.size(); ++d) {
                const price_band band = day_band(day_settlement(bars[d - 1]), p.limit, p.tick);
                for (const double price : {bars[d].open, bars[d].high, bars[d].low, bars[d].close}) {
                    ASSERT_GE(price, band.low - 1e-9) << d;
                    ASSERT_LE(price, band.high + 1e-9) << d;
                    ASSERT_TRUE(on_tick(price, p.tick)) << price << " on day " << d;
                }
                ASSERT_LE(bars[d].low, std::min(bars[d].open, bars[d].close));
                ASSERT_GE(bars[d].high, std::max(bars[d].open, bars[d].close));
                ASSERT_GE(bars[d].volume, 1);
                ASSERT_TRUE(on_tick(day_settlement(bars[d]), p.tick)) << "settlement on day " << d;
            }
        }
}

}  // namespace
