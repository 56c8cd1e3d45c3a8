// The full market as the server installs it: the exchanges' symbol tables hold the universe with
// its names and pinyin, the block tree holds its blocks with members on every market, and each
// index is walked from its own members at the level of its kind.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/common/xstr.h"
#include "dmc/block_document.h"
#include "modules/block/b_module.h"
#include "tools/quote-server/futures/futures_markets.h"
#include "tools/quote-server/listing_days.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

using quote_server::market_scale;

quote_server::data_options full_market()
{
    quote_server::data_options options;
    options.seed = 7;
    options.scale = market_scale::full;
    options.today = qen::xdate(2026, 12, 18);
    options.day_history_days = 5;
    return options;
}

TEST(full_market, the_exchanges_tables_hold_the_universe_and_the_other_markets_stay)
{
    const auto universe = quote_server::universe_of(full_market());
    ASSERT_TRUE(universe);
    const auto full = quote_server::server_installation(full_market());
    quote_server::data_options small = full_market();
    small.scale = market_scale::small;
    EXPECT_EQ(quote_server::universe_of(small), nullptr);
    const auto demo = quote_server::server_installation(small);

    std::map<symbol_info, const quote_fixture::symbol_spec*> listed;
    std::set<uint8_t> markets;
    for (const auto& market : full.markets) {
        markets.insert(market.id);
        std::set<uint16_t> sections;
        for (const auto& section : market.sections) {
            sections.insert(section.id);
            // An empty filter lets every section through.
            if (!market.secid_limit.empty())
                EXPECT_NE(market.secid_limit.find(std::to_string(section.id)), std::string::npos) << section.id;
        }
        for (const auto& s : market.symbols) {
            EXPECT_TRUE(sections.count(s.secid)) << s.code;
            listed[{market.id, s.code}] = &s;
        }
    }
    for (const auto& s : universe->securities) {
        const auto found = listed.find({s.market, s.code});
        ASSERT_NE(found, listed.end()) << s.code;
        EXPECT_EQ(found->second->name, s.name);
        EXPECT_EQ(found->second->pinyin, s.pinyin);
        EXPECT_EQ(found->second->secid, s.section);
    }
    size_t on_exchanges = 0;
    for (const auto& [symbol, spec] : listed)
        on_exchanges += symbol.market == 1 || symbol.market == 2 || symbol.market == 0x0A;
    EXPECT_EQ(on_exchanges, universe->securities.size()) << "nothing of the small market is left on them";

    // The other markets are the small market's; the futures markets are there too, with the
    // exchanges' products (futures_test.cpp).
    const auto futures = quote_server::futures_market_ids();
    for (const auto& market : demo.markets) {
        if (market.id == 1 || market.id == 2 || market.id == 0x0A)
            continue;
        EXPECT_TRUE(markets.count(market.id)) << int(market.id);
        if (std::find(futures.begin(), futures.end(), market.id) != futures.end())
            continue;
        for (const auto& s : market.symbols)
            EXPECT_TRUE(listed.count({market.id, s.code})) << s.code;
    }
}

TEST(full_market, the_block_tree_holds_the_categories_the_terminal_asks_for)
{
    const auto tree = quote_server::served_block_tree(full_market());
    std::map<std::string, const quote_server::generated_category*> categories;
    for (const auto& category : tree)
        categories[XStr::GBK2UTF8(category.name)] = &category;
    for (const char* name : {"申万行业", "行业板块", "QEN行业", "区域板块", "概念板块", "风格板块", "统计指数"})
        ASSERT_TRUE(categories.count(name)) << name;
    EXPECT_EQ(categories["区域板块"]->blocks.size(), 31u);
    size_t children = 0;
    for (const auto& block : categories["申万行业"]->blocks) {
        EXPECT_FALSE(block.children.empty()) << XStr::GBK2UTF8(block.name);
        children += block.children.size();
    }
    EXPECT_EQ(children, categories["行业板块"]->blocks.size());

    // The whole A-share block has members on all three exchanges; "平均股价" is one of the
    // statistics the terminal opens by name.
    std::set<uint8_t> markets;
    bool average = false;
    for (const auto& block : categories["统计指数"]->blocks) {
        average = average || XStr::GBK2UTF8(block.name) == "平均股价";
        for (const auto& m : block.members)
            markets.insert(m.market);
    }
    EXPECT_TRUE(average);
    EXPECT_EQ(markets, (std::set<uint8_t>{1, 2, 0x0A}));
}

TEST(full_market, the_terminal_reads_the_block_file_with_members_on_every_exchange)
{
    const auto options = full_market();
    const auto universe = quote_server::universe_of(options);
    b_module blocks;
    ASSERT_TRUE(read_block_document(quote_server::system_block_file(options), blocks, {}));
    for (const auto& block : universe->blocks) {
        const std::string category = block.parent ? universe->block(block.parent)->category : block.category;
        const block_info info{category, block.name};
        // A level-2 industry is found under its parent.
        if (block.parent) {
            std::vector<block_info> children;
            ASSERT_EQ(blocks.get_block_children({category, universe->block(block.parent)->name}, children), 0);
            ASSERT_NE(std::find_if(children.begin(), children.end(), [&](const block_info& c) { return c.name == block.name; }),
                      children.end())
                << XStr::GBK2UTF8(block.name);
            continue;
        }
        symbol_info index;
        ASSERT_EQ(blocks.get_block_index(info, index), 0) << XStr::GBK2UTF8(block.name);
        EXPECT_EQ(index, (symbol_info{2, block.index_code}));
        EXPECT_EQ(blocks.get_block_member_count(info), static_cast<int>(block.members.size())) << XStr::GBK2UTF8(block.name);
    }
    // A Beijing and a science-board stock are members of their industries.
    for (const char* prefix : {"688", "920", "300"}) {
        const auto s = std::find_if(universe->securities.begin(), universe->securities.end(),
                                    [&](const auto& x) { return x.code.starts_with(prefix); });
        ASSERT_NE(s, universe->securities.end());
        const auto* industry = universe->block(s->industry);
        EXPECT_TRUE(blocks.is_block_member({industry->category, industry->name}, {s->market, s->code})) << s->code;
    }
}

TEST(full_market, an_index_is_walked_from_its_own_members_at_its_level)
{
    const auto options = full_market();
    const auto universe = quote_server::universe_of(options);
    const quote_server::market_model model(options.seed, quote_server::server_installation(options),
                                           options.day_history_days, options.today, universe.get());
    for (const symbol_info& index : {symbol_info{2, "000001"}, symbol_info{1, "399006"}, symbol_info{2, "000688"},
                                    symbol_info{2, universe->blocks.front().index_code}}) {
        const auto* expected = universe->index_of(index);
        ASSERT_NE(expected, nullptr) << index.code;
        const auto& members = model.members(index);
        ASSERT_EQ(members.size(), expected->members.size()) << index.code;
        for (size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(members[i].symbol, expected->members[i].symbol);
            EXPECT_EQ(members[i].shares, expected->members[i].shares);
        }
        const auto& bars = model.day_bars(index);
        ASSERT_EQ(bars.size(), 5u);
        EXPECT_NEAR(bars.back().close, expected->level, expected->level * 0.001) << index.code;
        // The index trades what its members trade.
        double volume = 0;
        for (const auto& m : members)
            volume += model.day_bars(m.symbol).back().volume;
        EXPECT_DOUBLE_EQ(bars.back().volume, volume) << index.code;
    }
    // Each stock moves within its board's limit: Beijing's 30 % is known by the universe alone.
    // (A listing of the last days has none yet.)
    const qen::xdate first_days_from = quote_server::trading_days_before(options.today, 4).front();
    for (const auto& s : universe->securities)
        if (s.kind == quote_server::security_kind::a_share && s.listed < first_days_from)
            ASSERT_DOUBLE_EQ(model.limit({s.market, s.code}), s.limit) << s.code;
}

}  // namespace

namespace {

// Histories from the listing day: a stock's first bar is its listing day, every bar a trading
// day, its ex-rights events inside with the raw close dropping to the reference price on each,
// and an index's history begins on its base day.
TEST(full_market, each_history_begins_on_its_listing_day_and_walks_the_exchanges_calendar)
{
    auto options = full_market();
    options.histories_from_listing = true;
    const auto universe = quote_server::universe_of(options);
    const auto model = quote_server::model_of(options, quote_server::server_installation(options), options.today);
    // The oldest stock, a growth-board stock of 2015 and the newest listing.
    const quote_server::listed_security* oldest = nullptr;
    const quote_server::listed_security* growth = nullptr;
    const quote_server::listed_security* newest = nullptr;
    for (const auto& s : universe->securities) {
        if (s.kind != quote_server::security_kind::a_share)
            continue;
        if (!oldest || s.listed < oldest->listed)
            oldest = &s;
        if (!newest || s.listed > newest->listed)
            newest = &s;
        if (!growth && s.code.starts_with("300") && s.listed.get_year() == 2015)
            growth = &s;
    }
    ASSERT_TRUE(oldest && growth && newest);
    ASSERT_LT(oldest->listed, qen::xdate(1992, 1, 1)) << "the oldest stocks trade from the early 1990s";
    size_t events_seen = 0;
    for (const auto* s : {oldest, growth, newest}) {
        SCOPED_TRACE(s->code);
        const symbol_info key{s->market, s->code};
        const auto days = model->history_days(key);
        const auto bars = model->day_bars(key);
        ASSERT_EQ(days.size(), bars.size());
        ASSERT_FALSE(days.empty());
        EXPECT_EQ(days.front(), quote_server::trading_days_between(s->listed, options.today).front());
        EXPECT_LT(days.back(), options.today);
        for (const auto& day : days)
            ASSERT_TRUE(quote_server::is_trading_day(day)) << day.tostr();
        for (const auto& event : model->ex_rights(key)) {
            const auto at = model->position_of(key, event.day);
            ASSERT_TRUE(at && *at > 0) << event.day.tostr();
            const double reference = model->reference_close(key, *at);
            EXPECT_LT(reference, bars[*at - 1].close) << event.day.tostr();
            ++events_seen;
        }
        // Decades of moves keep a price of a stock's order.
        EXPECT_GT(bars.back().close, 1.0);
        EXPECT_LT(bars.back().close, 1000.0);
    }
    EXPECT_GT(events_seen, 10u) << "payouts over the old stocks' decades";
    for (const auto& [code, base] : {std::pair<const char*, qen::xdate>{"000001", {1990, 12, 19}},
                                    {"000300", {2005, 4, 8}}}) {
        const auto days = model->history_days({2, code});
        ASSERT_FALSE(days.empty()) << code;
        EXPECT_EQ(days.front(), quote_server::trading_days_between(base, options.today).front()) << code;
    }
    EXPECT_EQ(model->history_days({2, universe->blocks.front().index_code}).front(), qen::xdate(2005, 1, 4));
}

}  // namespace

namespace {

// The indexes' sums do not hang on how the walk is shared between threads: the same bars to the
// last bit whether it runs on one core or on every core the process may use.
TEST(full_market, an_index_is_the_same_to_the_last_bit_on_one_core_and_on_all)
{
    auto options = full_market();
    options.day_history_days = 60;
    const auto universe = quote_server::universe_of(options);
    const auto installation = quote_server::server_installation(options);
    auto index_bars = [&] {
        const quote_server::market_model model(options.seed, installation, options.day_history_days, options.today,
                                               universe.get());
        std::map<symbol_info, std::vector<quote_server::bar_values>> out;
        for (const auto& market : installation.markets)
            for (const auto& s : market.symbols)
                if (const symbol_info symbol{market.id, s.code}; !model.members(symbol).empty())
                    out[symbol] = model.day_bars(symbol);
        return out;
    };
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const auto on_all = index_bars();
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto on_one = index_bars();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_EQ(on_all.size(), on_one.size());
    ASSERT_GT(on_all.size(), 500u);
    for (const auto& [symbol, bars] : on_all) {
        const auto& other = on_one.at(symbol);
        ASSERT_EQ(bars.size(), other.size()) << symbol.code;
        for (size_t d = 0; d < bars.size(); ++d) {
            const auto& a = bars[d];
            const auto& b = other[d];
            ASSERT_TRUE(a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
                        a.volume == b.volume && a.amount == b.amount)
                << symbol.code << " day " << d << ": amount " << a.amount << " against " << b.amount;
        }
    }
}

}  // namespace

namespace {

// An A share trades above a couple of yuan, where one tick is a fraction of a per cent: decades
// of moves, payouts and splits keep the closes there, but for the few weeks after a split or a
// listing below it.
TEST(full_market, a_shares_close_above_two_yuan_over_their_decades)
{
    auto options = full_market();
    options.histories_from_listing = true;
    const auto universe = quote_server::universe_of(options);
    const auto model = quote_server::model_of(options, quote_server::server_installation(options), options.today);
    size_t closes = 0, under_2 = 0, under_1 = 0, last_under_2 = 0, stocks = 0;
    for (size_t i = 0; i < universe->securities.size(); i += 7) {
        const auto& s = universe->securities[i];
        if (s.kind != quote_server::security_kind::a_share)
            continue;
        const auto bars = model->day_bars({s.market, s.code});
        ++stocks;
        for (const auto& bar : bars) {
            ++closes;
            under_2 += bar.close < 2;
            under_1 += bar.close < 1;
        }
        last_under_2 += bars.back().close < 2;
    }
    ASSERT_GT(stocks, 500u);
    EXPECT_LT(static_cast<double>(under_2), 0.01 * static_cast<double>(closes));
    EXPECT_LT(static_cast<double>(under_1), 0.0001 * static_cast<double>(closes));
    EXPECT_LT(static_cast<double>(last_under_2), 0.01 * static_cast<double>(stocks));
}

// A new listing's first days have no limit and swing twice as wide as its later days: its worst
// news on them must leave it a price. Unbounded, the tail of that swing would take two listings of
// the seed the program's servers run with below 0 (to one tick, where they would stay).
TEST(full_market, a_listing_keeps_a_price_through_its_first_days_without_a_limit)
{
    auto options = full_market();
    options.seed = 1;
    options.histories_from_listing = true;
    const auto universe = quote_server::universe_of(options);
    const auto model = quote_server::model_of(options, quote_server::server_installation(options), options.today);
    size_t listings = 0;
    for (const auto& s : universe->securities) {
        if (s.kind != quote_server::security_kind::a_share ||
            quote_server::first_days_of(s).limit != quote_server::no_daily_limit)
            continue;
        const auto bars = model->day_bars({s.market, s.code});
        ++listings;
        const auto lowest = std::min_element(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.close < b.close; });
        EXPECT_GT(lowest->close, 10 * s.tick) << s.code << ", listed " << s.listed.tostr() << ", on its day "
                                               << lowest - bars.begin() + 1;
    }
    EXPECT_GT(listings, 300u);
}

}  // namespace
