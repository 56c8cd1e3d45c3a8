// The data generator: the same seed and day give the same bytes, another seed other prices,
// history ends on the trading day before the day, and a past day's lots spread over its minutes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "base/clock.h"
#include "server_harness.h"
#include "tools/quote-server/company_reports.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

using quote_server::data_options;

TEST(data_generator, financials_end_with_the_last_quarter_that_ended_before_today)
{
    const struct {
        uint32_t today;
        std::vector<uint32_t> ends;
    } cases[] = {
        {20240315, {20230930, 20231231}},
        {20240331, {20230930, 20231231}},  // a quarter ending today has not been reported
        {20240401, {20231231, 20240331}},
        {20240701, {20240331, 20240630}},
    };
    for (const auto& k : cases) {
        std::vector<uint32_t> got;
        for (const auto& d : quote_server::quarter_ends_before(qen::xdate(k.today), 2))
            got.push_back(d.get_date());
        EXPECT_EQ(got, k.ends) << k.today;
    }
}

// A past day's lots, spread over its minutes, add up to the day's, and each minute holds about
// its share: the last one too, which once took every lot the others' rounding lost (some
// hundreds on a futures day of a few thousand lots).
TEST(data_generator, a_days_lots_spread_over_its_minutes_each_about_its_share)
{
    const struct {
        size_t minutes;
        double lots;
    } cases[] = {{465, 13155}, {240, 90}, {1440, 1513600}, {241, 7}};
    for (const auto& k : cases) {
        const std::vector<double> even(k.minutes, 1.0);
        const auto volumes = quote_server::minute_volumes(1, {5, "cu2703"}, qen::xdate(20240315), k.lots, even);
        ASSERT_EQ(volumes.size(), k.minutes);
        double sum = 0;
        for (double v : volumes) {
            EXPECT_EQ(v, std::round(v));
            EXPECT_GE(v, 0);
            // A minute's weight is at most 1.5 and their sum at least half the minutes: a minute is
            // at most three times the mean minute, and a lot for the rounding.
            EXPECT_LE(v, 3 * k.lots / static_cast<double>(k.minutes) + 1);
            sum += v;
        }
        EXPECT_EQ(sum, k.lots) << k.minutes << " minutes";
    }
}

TEST(data_generator, a_seed_and_a_day_give_the_same_tree)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 3, 15, 10, 0, 0);
    const qen::xdate today(20240315);
    data_options options = server_test::small_data();
    data_options other_seed = options;
    other_seed.seed = options.seed + 1;
    temp_folder first, second, third;
    ASSERT_TRUE(quote_server::generate_market_data(first.path(), options, today));
    ASSERT_TRUE(quote_server::generate_market_data(second.path(), options, today));
    ASSERT_TRUE(quote_server::generate_market_data(third.path(), other_seed, today));

    for (const char* file : {"Dat/His/01/D/000001.D", "Dat/His/01/1/100003.1", "Dat/His/05/D/CU2401.D",
                             "Sys/01/stock.xdr", "Sys/01/ShrStru_01.rs", "Sys/01/Qua_Fin_01.rs",
                             "Sys/01/StkHolder_01.bin", "Sys/Profile.bin", "Server/Block.xml", "Server/Notify.txt"}) {
        const std::string bytes = read_file(first / file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, read_file(second / file)) << file;
    }
    EXPECT_NE(read_file(first / "Dat/His/01/D/000001.D"), read_file(third / "Dat/His/01/D/000001.D"));

    EXPECT_TRUE(quote_server::generated_already(first.path(), options, today));
    EXPECT_FALSE(quote_server::generated_already(first.path(), other_seed, today));
    EXPECT_FALSE(quote_server::generated_already(first.path(), options, qen::xdate(20240318)));
}

TEST(data_generator, the_installation_keeps_only_well_formed_symbols)
{
    const auto inst = quote_server::server_installation(server_test::small_data());
    // Every market of the four server levels: 1, 2 (with the block indexes) and 10; 3 and 4;
    // 5 to 9 and 11; 16.
    std::set<int> ids;
    for (const auto& market : inst.markets)
        ids.insert(market.id);
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}));
    for (const auto& market : inst.markets) {
        std::set<std::string> codes;
        for (const auto& s : market.symbols) {
            EXPECT_TRUE(codes.insert(s.code).second) << s.code << " twice";
            EXPECT_EQ(s.code.find_first_of("./\\"), std::string::npos) << s.code;
            EXPECT_TRUE(std::any_of(market.sections.begin(), market.sections.end(),
                                    [&](const auto& sec) { return sec.id == s.secid; }))
                << s.code;
        }
    }
}

// Market 2 holds its indexes and block indexes, and with the option its own stocks: a main
// board (514) and a growth board (527), with history and share structure like market 1's stocks.
TEST(data_generator, market_two_lists_its_own_stocks_only_when_asked)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 3, 15, 10, 0, 0);
    const qen::xdate today(20240315);
    for (const bool stocks : {false, true}) {
        SCOPED_TRACE(stocks ? "with stocks" : "without");
        data_options options = server_test::small_data();
        options.market2_stocks = stocks;
        std::map<uint16_t, std::vector<std::string>> sections;
        for (const auto& market : quote_server::server_installation(options).markets)
            if (market.id == 2)
                for (const auto& s : market.symbols)
                    sections[s.secid].push_back(s.code);
        EXPECT_EQ(sections[0x0201], (std::vector<std::string>{"000001", "000300"}));
        EXPECT_FALSE(sections[0x020B].empty());
        EXPECT_EQ(sections.count(0x0202) + sections.count(0x020F), stocks ? 2u : 0u);
        if (!stocks)
            continue;
        EXPECT_EQ(sections[0x0202], (std::vector<std::string>{"600000", "601318"}));
        EXPECT_EQ(sections[0x020F], std::vector<std::string>{"688001"});

        temp_folder tree;
        ASSERT_TRUE(quote_server::generate_market_data(tree.path(), options, today));
        EXPECT_TRUE(quote_server::generated_already(tree.path(), options, today));
        data_options without = options;
        without.market2_stocks = false;
        EXPECT_FALSE(quote_server::generated_already(tree.path(), without, today)) << "the tree is made again";
        for (const char* file : {"Dat/His/02/D/600000.D", "Dat/His/02/D/688001.D"})
            EXPECT_GT(read_file(tree / file).size(), 1000u) << file;
        EXPECT_NE(read_file(tree / "Sys/02/ShrStru_02.rs").find("600000"), std::string::npos);
    }
}

}  // namespace
