// The cloud selections the server answers: the strategies of the shipped YunSelPlan.xml, each a
// fixed condition set over the markets of the class asked for; the signal list's length and the
// fault that keeps its remaining count from falling.
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "server_harness.h"

namespace server_test {
namespace {

class cloud_selection : public server_test {
protected:
    // The period travels in the request's `option` field, and the answer is expected to bring both
    // it and the plan key back.
    std::shared_ptr<ta_plan_select_response_pkt2> plan(raw_client& c, uint8_t group, const std::string& key,
                                                       uint16_t period)
    {
        ta_plan_select_request_pkt2 req;
        req.group = group;
        req.plan = key;
        req.option = period;
        return c.ask<ta_plan_select_response_pkt2>(req);
    }
};

TEST_F(cloud_selection, every_shipped_strategy_selects_some_symbols_of_its_class_only)
{
    start_server();
    auto c = quote_connection();
    std::ifstream shipped(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/YunSelPlan.xml");
    std::stringstream text;
    text << shipped.rdbuf();
    const std::string file = text.str();
    // The keys are read from the shipped file itself, so a strategy added there is tested without
    // a copy of its name here. An empty attribute does not match.
    const std::regex key_attribute("Key=\"([^\"]+)\"");
    std::vector<std::string> keys;
    for (auto it = std::sregex_iterator(file.begin(), file.end(), key_attribute); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    // Without this check an unreadable file would leave no keys, and the loop below would pass
    // without testing anything.
    ASSERT_EQ(keys.size(), 3u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // A strategy may select nothing at one period; the symbols of all five are pooled, and
        // only the pool must not be empty.
        std::set<symbol_info> any_period;
        for (const uint16_t period : {2, 3, 4, 5, 101}) {
            const auto stocks = plan(*c, 1, key, period);
            ASSERT_TRUE(stocks);
            EXPECT_EQ(stocks->plan, key);
            EXPECT_EQ(stocks->option, period);
            // Group 1 must leave out markets 5 and 16, and group 2 below may hold market 5 alone.
            // An empty futures list is accepted.
            for (const symbol_info& s : stocks->syms) EXPECT_TRUE(s.market != 5 && s.market != 16) << s.code;
            any_period.insert(stocks->syms.begin(), stocks->syms.end());
            const auto futures = plan(*c, 2, key, period);
            ASSERT_TRUE(futures);
            for (const symbol_info& s : futures->syms) EXPECT_EQ(s.market, 5) << s.code;
        }
        EXPECT_FALSE(any_period.empty()) << "the strategy selects something";
    }
    // A key the server does not know still gets an answer, with an empty list.
    const auto unknown = plan(*c, 1, "NO_SUCH_PLAN", 101);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->syms.empty());
}

TEST_F(cloud_selection, the_signal_list_is_read_in_pages_unless_its_count_is_stuck)
{
    // Set before the start, as the server is made from these options.
    options.opening_signals = 12000;
    start_server();
    auto c = quote_connection();
    // Returns the count still remaining after a page of 5,000, or -2 when no answer comes, a value
    // below any count expected here.
    auto page = [&](int32_t pos) {
        ta_signal_request_pkt2 req;
        req.group = 1;
        req.pos = pos;
        req.count = 5000;
        const auto resp = c->ask<ta_signal_response_pkt2>(req);
        return resp ? resp->pos : -2;
    };
    const int32_t first = page(-1);
    // 12,000 signals less the first page leave 7,000, which also keeps the positions computed
    // below from going negative.
    ASSERT_GE(first, 7000) << "12,000 signals at least in group 1";
    // A position is the index of the next signal to read, so the remainder is position + 1 -
    // 5,000: with 8,000 left, position 7,999 gives 3,000.
    EXPECT_EQ(page(first - 1), first - 5000);
    server->stick_signal_remaining(true);
    // Two positions a page apart would normally give remainders 5,000 apart; with the fault on
    // they are equal.
    EXPECT_EQ(page(first - 1), page(first - 5001)) << "the count no longer falls";
    server->clear_faults();
    // With the fault cleared, position 4,999 is exactly the last full page and leaves nothing.
    EXPECT_EQ(page(4999), 0);
}

}  // namespace
}  // namespace server_test
