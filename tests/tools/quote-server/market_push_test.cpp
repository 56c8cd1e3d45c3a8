// The moving market as a client sees it: a push moves a price by a few ticks around the day's
// course, never beyond the daily limits, and an index moves with its members.
#include <cmath>
#include <map>

#include "server_harness.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/record_builder.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

struct pushed_price {
    double price = 0, previous_close = 0;
};

TEST_F(server_test, pushes_move_prices_by_ticks_within_the_limits_and_an_index_with_its_members)
{
    start_server();
    auto client = quote_connection();
    const quote_server::market_model model(options.data.seed, quote_server::server_installation(options.data),
                                           options.data.day_history_days, quote_server::local_date());
    const symbol_info index{1, "399001"};
    const auto& members = model.members(index);
    std::vector<symbol_info> symbols{index, {2, "000001"}};
    for (const auto& m : members)
        symbols.push_back(m.symbol);
    register_symbol_request_pkt2 reg;
    reg.syms = symbols;
    ASSERT_TRUE(client->ask<register_symbol_response_pkt2>(reg));

    // Two minutes of pushes, one every three seconds of the clock.
    constexpr size_t rounds = 40;
    for (size_t round = 1; round <= rounds; ++round) {
        clock.advance(3s);
        server->push_now();
        ASSERT_TRUE(eventually([&] { return client->all(memory_broadcast_pkt2::ID).size() == symbols.size() * round; }))
            << "round " << round;
    }
    std::map<symbol_info, std::vector<pushed_price>> pushes;
    for (const auto& r : client->all(memory_broadcast_pkt2::ID)) {
        memory_broadcast_pkt2 push(r.info);
        ASSERT_TRUE(push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())));
        const bool is_index = !model.members(push.sym).empty();
        pushes[push.sym].push_back({quote_server::number_at(push.rs, 0, is_index ? 229 : 103),
                                    quote_server::number_at(push.rs, 0, 106)});
    }

    for (const auto& symbol : symbols) {
        SCOPED_TRACE(std::to_string(symbol.market) + "/" + symbol.code);
        const auto& seen = pushes[symbol];
        ASSERT_EQ(seen.size(), rounds);
        const double tick = model.tick(symbol);
        const bool is_index = !model.members(symbol).empty();
        const auto band = quote_server::day_band(seen[0].previous_close, model.limit(symbol), tick);
        for (size_t i = 0; i < rounds; ++i) {
            const double price = seen[i].price;
            // Prices travel as 32-bit floats: a tenth of a tick tells a whole tick apart.
            EXPECT_NEAR(price / tick, std::round(price / tick), 0.1) << "push " << i << " at " << price;
            EXPECT_GE(price, band.low - tick / 10) << "push " << i;
            EXPECT_LE(price, band.high + tick / 10) << "push " << i;
            if (i == 0)
                continue;
            // Three seconds apart the course hardly moves: the ticks a trade lands off it rule.
            const double step = std::abs(price - seen[i - 1].price);
            EXPECT_LE(step, (is_index ? 0 : 5 * tick) + price * 0.001) << "push " << i << " from " << seen[i - 1].price;
        }
    }

    // Each round the index moved from its close as its members' weighted value did, up to the
    // few ticks each trade lands off its course.
    double shares = 0, previous_value = 0;
    for (const auto& m : members) {
        shares += m.shares;
        previous_value += m.shares * pushes[m.symbol][0].previous_close;
    }
    const double index_close = pushes[index][0].previous_close;
    const double tolerance = 3 * 0.01 * shares / previous_value + 3 * 0.01 / index_close;
    for (size_t i = 0; i < rounds; ++i) {
        double value = 0;
        for (const auto& m : members)
            value += m.shares * pushes[m.symbol][i].price;
        EXPECT_NEAR(pushes[index][i].price / index_close, value / previous_value, tolerance) << "round " << i;
    }
}

}  // namespace
}  // namespace server_test
