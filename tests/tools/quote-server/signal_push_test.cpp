// The server's analysis signals: every indicator and signal it sends is one the quote module
// names, with tops and their bottom twins, on the periods the shipped catalogue watches; the
// day's list answers several pages of 100, and pushed signals follow the catalogue too.
#include <set>

#include "quote/module/q_module.h"
#include "server_harness.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/signal_catalogue.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

TEST(signal_catalogue, every_choice_is_named_with_tops_and_bottoms_on_the_watched_periods)
{
    std::set<uint16_t> periods, indicators_with_top, indicators_with_bottom;
    for (uint32_t n = 0; n < quote_server::signal_choice_count(); ++n) {
        const quote_server::signal_choice c = quote_server::nth_signal_choice(n);
        EXPECT_FALSE(q_module::get_ta_signal_name(c.indicator).empty()) << c.indicator;
        EXPECT_FALSE(q_module::get_ta_signal_string(c.signal).empty()) << c.signal;
        periods.insert(c.period);
        ((c.signal & 0x8000) ? indicators_with_bottom : indicators_with_top).insert(c.indicator);
    }
    EXPECT_EQ(indicators_with_top, indicators_with_bottom);
    EXPECT_GE(indicators_with_top.size(), 5u);
    EXPECT_TRUE(periods.count(5) && periods.count(101)) << "the periods the shipped catalogue watches";
}

TEST_F(server_test, the_days_list_answers_pages_of_100_and_pushes_follow_the_catalogue)
{
    start_server();
    auto client = quote_connection();

    // From the end backwards, as the client asks: each page tells where the next one ends.
    std::vector<int32_t> starts;
    int32_t pos = -1;
    for (int page = 0; page < 50 && pos != 0; ++page) {
        ta_signal_request_pkt2 req;
        req.group = 1;
        req.pos = pos;
        req.count = 100;
        const auto answer = client->ask<ta_signal_response_pkt2>(req);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->rs.get_reccount(), pos < 0 ? 100u : std::min<uint32_t>(100, static_cast<uint32_t>(pos) + 1));
        starts.push_back(answer->pos);
        pos = answer->pos == 0 ? 0 : answer->pos - 1;
    }
    ASSERT_GE(starts.size(), 3u) << "several pages";
    EXPECT_EQ(starts.back(), 0);

    register_symbol_request_pkt2 reg;
    reg.syms = {{1, "000001"}};
    ASSERT_TRUE(client->ask<register_symbol_response_pkt2>(reg));
    std::set<uint16_t> signals;
    for (int round = 1; round <= 40; ++round) {
        clock.advance(3s);
        server->push_now();
    }
    ASSERT_TRUE(eventually([&] { return client->all(ta_signal_broadcast_pkt2::ID).size() >= 2; }));
    for (const auto& r : client->all(ta_signal_broadcast_pkt2::ID)) {
        ta_signal_broadcast_pkt2 push(r.info);
        ASSERT_TRUE(push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())));
        const auto indicator = static_cast<uint16_t>(quote_server::number_at(push.rs, 0, 24));
        const auto signal = static_cast<uint16_t>(quote_server::number_at(push.rs, 0, 25));
        EXPECT_FALSE(q_module::get_ta_signal_name(indicator).empty()) << indicator;
        EXPECT_FALSE(q_module::get_ta_signal_string(signal).empty()) << signal;
    }
}

}  // namespace
}  // namespace server_test
