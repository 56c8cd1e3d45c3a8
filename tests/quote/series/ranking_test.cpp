// The block ranking store: top lists per order flag, symbol values per ranking, the module's
// handlers around it, and the bound on the number of rankings kept.
#include <gtest/gtest.h>

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/series/q_layout.h"
#include "quote/series/q_ranking.h"
#include "tests/quote/module/quote_test_support.h"

namespace {

// A top list of `n` records whose item 29 counts from 1.
qen::rs::recordset top_list(uint32_t n)
{
    // Items 29 and 30 become fields 0 and 1 of each record. Only field 0 is filled below, so the
    // tests lean on the values of item 29 and not on those of item 30.
    dm_rec_info info;
    info.append(std::vector<unsigned short>{29, 30});
    qen::rs::recordset rs = q_new_recordset(info, n);
    // The count is raised to n before the loop, so records 0 to n-1 lie within it when they are
    // written.
    rs.set_reccount(n);
    for (uint32_t i = 0; i < n; ++i)
        rs.get_field(static_cast<int>(i), 0).set(static_cast<unsigned int>(i + 1));
    return rs;
}

// This day lies before 20240108, the trade date the handler tests give market 2, so there it
// counts as a past date.
const qen::xdate day(20240105);

TEST(ranking_store, top_lists_are_kept_per_order_and_cut_to_the_count)
{
    q_ranking ranking(nullptr);
    // The 30 records go in under the order flag true only. Nothing is held for the flag false
    // until somebody puts it.
    ASSERT_TRUE(ranking.put_top_list(top_list(30), "industry", 199, day, true));
    qen::rs::recordset out = top_list(1);
    // The same key with the other flag misses. The list passed in keeps its single record, so a
    // caller must look at the result before using it.
    EXPECT_FALSE(ranking.get_top_list(out, "industry", 199, day, 5, false));
    EXPECT_EQ(out.get_reccount(), 1u);  // untouched

    // The answer holds the smaller of the count asked for and the count stored: 5 of 30 gives 5,
    // 50 of 30 gives 30, and 30 of 30 is the edge between the two.
    struct { uint32_t count; uint32_t expected; } cases[] = {{5, 5}, {50, 30}, {30, 30}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ranking.get_top_list(out, "industry", 199, day, c.count, true)) << c.count;
        EXPECT_EQ(out.get_reccount(), c.expected);
        unsigned int first = 0;
        // Item 29 counts from 1, so reading 1 here shows that a cut list keeps its front. A list
        // cut to its last 5 would begin with 26.
        out.get_field(0, 0).get(first);
        EXPECT_EQ(first, 1u);
    }
    // Another category, item or date is another ranking.
    EXPECT_FALSE(ranking.get_top_list(out, "industries", 199, day, 5, true));
    EXPECT_FALSE(ranking.get_top_list(out, "industry", 198, day, 5, true));
    EXPECT_FALSE(ranking.get_top_list(out, "industry", 199, qen::xdate(20240104), 5, true));
    // A list without fields is refused and changes nothing.
    EXPECT_FALSE(ranking.put_top_list(qen::rs::recordset(), "concept", 199, day, true));
    // The refused list named a new category, so a second block would show here if it had been made
    // before the check. The lookups that missed have not made one either.
    EXPECT_EQ(ranking.block_count(), 1u);
}

TEST(ranking_store, symbol_values_and_the_list_value_of_the_last_answer)
{
    q_ranking ranking(nullptr);
    // The 3 belongs to the symbol, and the 40 to the block as a whole.
    ranking.put_symbol_ranking("industry", 199, day, {1, "000001"}, 3, 40);
    // Same category, item and date, so this goes into the same block: 41 replaces 40, while the 3
    // of the first symbol stays.
    ranking.put_symbol_ranking("industry", 199, day, {1, "000002"}, 7, 41);
    // 99 is a value that was never stored, so it tells an output that was written from one that
    // was left alone.
    uint32_t v29 = 99, v30 = 99;
    ASSERT_TRUE(ranking.get_symbol_ranking("industry", 199, day, {1, "000001"}, v29, v30));
    EXPECT_EQ(v29, 3u);
    EXPECT_EQ(v30, 41u);  // the block's list value is the second answer's

    // The top list makes a block that holds no symbol values. A lookup then finds the block but
    // not the symbol, fails, and sets both outputs to 0.
    ranking.put_top_list(top_list(3), "concept", 199, day, false);
    v29 = v30 = 99;
    EXPECT_FALSE(ranking.get_symbol_ranking("concept", 199, day, {1, "000001"}, v29, v30));
    EXPECT_EQ(v29, 0u);
    EXPECT_EQ(v30, 0u);
    v29 = v30 = 99;
    // No block exists for this category, so the lookup fails before it writes, and both outputs
    // keep their 99. The result is false in both cases; only the outputs differ.
    EXPECT_FALSE(ranking.get_symbol_ranking("region", 199, day, {1, "000001"}, v29, v30));
    EXPECT_EQ(v29, 99u);
    EXPECT_EQ(v30, 99u);
}

TEST(ranking_store, the_oldest_rankings_go_first_past_the_bound)
{
    q_ranking ranking(nullptr);
    // The loop includes max_blocks itself, so it puts one ranking more than the store keeps.
    for (size_t i = 0; i <= q_ranking::max_blocks; ++i)
        ranking.put_symbol_ranking("c" + std::to_string(i), 199, day, {1, "000001"}, 1, 1);
    EXPECT_EQ(ranking.block_count(), q_ranking::max_blocks);
    uint32_t v29 = 0, v30 = 0;
    EXPECT_FALSE(ranking.get_symbol_ranking("c0", 199, day, {1, "000001"}, v29, v30));
    // The second ranking put in is still there, so exactly one was dropped, and it was the first
    // one.
    EXPECT_TRUE(ranking.get_symbol_ranking("c1", 199, day, {1, "000001"}, v29, v30));
}

class ranking_handlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto inst = quote_fixture::three_markets();
        auto second = quote_fixture::stock_market();
        second.id = 2;  // the market whose trade date decides what "today" is
        inst.markets.push_back(second);
        load_installation(module, tree, inst);
        // The trade date becomes 20240108, which makes 20240105 a past day for the requests below.
        module.market(2)->update_market_status(2, qen::xdate(20240108), qen::xtime(100000), 2);
        // Drops the events raised by the set-up, so the tests count only their own.
        module.take_events();
    }
    quote_tree tree;
    recording_module module;
};

TEST_F(ranking_handlers, top_list_requests_are_answered_locally_only_for_past_dates_held_in_full)
{
    get_block_ranking_top_response_pkt2 resp;
    resp.category = "industry";
    resp.item = 199;
    resp.date = day;
    resp.count = 10;
    resp.order = 1;
    // Ten records match the count in the response. Later requests are measured against these ten.
    resp.rs = top_list(10);
    ASSERT_EQ(module.recv_get_block_ranking_top_recovery(resp), 0);
    const auto events = module.take_events();
    ASSERT_EQ(events.size(), 1u);
    const auto& e = event_as<dm_evt_block_ranking_top_recovery>(events[0]);
    EXPECT_EQ(e.category, "industry");
    EXPECT_EQ(e.count, 10u);
    EXPECT_EQ(e.flag, 1);

    qen::xdate today;
    ASSERT_EQ(module.get_market_trade_date(today, 2), 0);
    // A result of 2 means the answer is already held, and 0 that the server must be asked. With 10
    // records held, 10 and 5 are answered locally but 11 is not. The day before was never
    // received, and today's ranking is asked for.
    struct { qen::xdate date; uint32_t count; dmresult_t expected; } cases[] = {
        {day, 10, 2}, {day, 5, 2}, {day, 11, 0}, {qen::xdate(20240104), 5, 0}, {today, 5, 0}};
    for (const auto& c : cases) {
        get_block_ranking_top_request_pkt2 req;
        req.category = "industry";
        req.item = 199;
        req.date = c.date;
        req.count = c.count;
        req.order = 1;
        EXPECT_EQ(module.request_get_block_ranking_top(req), c.expected) << c.date.get_date() << " " << c.count;
    }
    qen::rs::recordset out;
    EXPECT_EQ(module.get_block_ranking_top_recordset(out, "industry", 199, day, 4, 1), 0);
    EXPECT_EQ(out.get_reccount(), 4u);
    // Order 1 was stored and order 0 was not, so the same key with the other order gives 104.
    EXPECT_EQ(module.get_block_ranking_top_recordset(out, "industry", 199, day, 4, 0), 104);
}

TEST_F(ranking_handlers, symbol_rankings_need_matching_categories_and_both_items)
{
    get_symbol_block_ranking_response_pkt2 resp;
    resp.sym = {1, "000001"};
    resp.item = 199;
    resp.date = day;
    // One record per category, in the same order: record 0 with value 1 is for the first category,
    // and record 1 with value 2 for the second.
    resp.rs = top_list(2);
    resp.categories = {"industry"};
    // One category against two records is refused, as is an empty category list below, because
    // records and categories are paired by position.
    EXPECT_EQ(module.recv_get_symbol_block_ranking_recovery(resp), 119);
    resp.categories = {};
    EXPECT_EQ(module.recv_get_symbol_block_ranking_recovery(resp), 119);
    resp.categories = {"industry", "concept"};
    ASSERT_EQ(module.recv_get_symbol_block_ranking_recovery(resp), 0);
    const auto events = module.take_events();
    // The accepted answer raises one event for both categories. The two refused ones raised none,
    // or they would be counted here too.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_as<dm_evt_symbol_block_ranking_recovery>(events[0]).categories.size(), 2u);

    uint32_t v29 = 0, v30 = 0;
    ASSERT_EQ(module.get_symbol_block_ranking({1, "000001"}, "concept", 199, day, v29, v30), 0);
    // The category stands second in the response, so it takes item 29 from the second record,
    // which is 2.
    EXPECT_EQ(v29, 2u);
    EXPECT_EQ(module.get_symbol_block_ranking({1, "000002"}, "concept", 199, day, v29, v30), 104);

    // Two records still match the two categories, so the refusal comes from the absent item 30 and
    // not from the count.
    dm_rec_info only29;
    only29.append(29);
    resp.rs = q_new_recordset(only29, 2);
    resp.rs.set_reccount(2);
    EXPECT_EQ(module.recv_get_symbol_block_ranking_recovery(resp), 115);
    EXPECT_TRUE(module.take_events().empty());
}

}  // namespace
