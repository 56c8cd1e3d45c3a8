// The analysis snapshots the server answers and pushes: every period of every symbol holds
// states the quote module has texts for, the same for the same seed, symbol, period and day,
// pushed again only when the day changes them.
#include <algorithm>
#include <set>

#include "quote/module/q_module.h"
#include "server_harness.h"
#include "tools/quote-server/analysis_states.h"

namespace server_test {
namespace {

using ta_states = std::map<std::pair<uint16_t, uint16_t>, int32_t>;  // (period, item) -> value

// The periods' states of one answer or of a run of pushes.
void collect(const qen::rs::recordset& rs, int row, ta_states& out)
{
    // Field 23 holds the row's period and becomes the first half of the key, so rows of several
    // periods can be gathered in one map. A period and item met twice keeps the later value.
    const auto period = field_of<uint16_t>(rs, row, 23);
    for (int i = 0; i < rs.get_fieldcount(); ++i) {
        const uint16_t item = rs.get_fieldinfo(i)->itemno;
        // Items below 6000, the period among them, are not states and stay out of the comparisons.
        if (item >= 6000)
            out[{period, item}] = field_of<int32_t>(rs, row, item);
    }
}

class analysis_snapshot : public server_test {
protected:
    ta_states answer(raw_client& c, const symbol_info& symbol)
    {
        ta_memory_request_pkt2 req;
        req.sym = symbol;
        const auto resp = c.ask<ta_memory_response_pkt2>(req);
        ta_states states;
        // A missing answer or an invalid record set gives an empty map, so a test fails on its own
        // expectations instead of dereferencing null.
        if (!resp || !resp->rs.is_valid())
            return states;
        // One answer carries its periods as separate rows, whereas a push is read from row 0
        // alone.
        for (uint32_t row = 0; row < resp->rs.get_reccount(); ++row)
            collect(resp->rs, static_cast<int>(row), states);
        return states;
    }
};

TEST_F(analysis_snapshot, every_period_holds_states_with_texts_fixed_by_seed_symbol_and_day)
{
    start_server();
    auto c = quote_connection();
    const std::vector<uint16_t> periods = {2, 3, 4, 5, 101, 102};
    struct symbol_case {
        symbol_info symbol;
        bool index;
    };
    // The flag marks the indexes, the symbols whose snapshots must hold item 7000; for the others
    // its presence is a failure.
    const symbol_case cases[] = {{{1, "000001"}, false}, {{1, "000002"}, false}, {{5, "CU2401"}, false},
                                 {{1, "399001"}, true}, {{1, "399006"}, true}};
    std::map<symbol_info, ta_states> first_day;
    std::set<int32_t> seen_strokes;
    for (const auto& [symbol, index] : cases) {
        SCOPED_TRACE(symbol.code);
        const ta_states states = answer(*c, symbol);
        for (const uint16_t period : periods) {
            for (const uint16_t item : {6000, 6002}) {
                // This has to stop the test, since `at` below throws for a key that is not there.
                ASSERT_TRUE(states.count({period, item})) << period << " " << item;
                const int32_t v = states.at({period, item});
                EXPECT_FALSE(q_module::get_ta_memory_string(item, v).empty()) << period << " " << item << " " << v;
                if (item == 6002)
                    seen_strokes.insert(v);
            }
            EXPECT_EQ(states.count({period, 7000}) == 1, index) << "breadth counts only for indexes";
        }
        first_day[symbol] = states;
    }
    // At least four different values of item 6002 must turn up among the 30 snapshots (five
    // symbols at six periods), so a generator that gives everyone the same state fails here.
    EXPECT_GT(seen_strokes.size(), 3u) << "the states vary over symbols and periods";

    // A server started again with the same seed on the same day answers the same states; the
    // next day answers others.
    server->stop();
    // The new server gets the same options and the clock has not moved, so seed and day are
    // unchanged. The old connection belonged to the stopped server, hence a second one.
    server = std::make_unique<quote_server::quote_server>(options);
    ASSERT_TRUE(server->start());
    auto again = quote_connection();
    for (const auto& [symbol, index] : cases)
        EXPECT_EQ(answer(*again, symbol), first_day[symbol]) << symbol.code;
    // Only the clock moves here: the running server has to notice the new day without a restart.
    clock.set_local(2024, 3, 18, 10, 0, 0);
    int changed = 0;
    // A symbol counts as changed when a single state in its map differs, and all five must change.
    for (const auto& [symbol, index] : cases)
        changed += answer(*again, symbol) != first_day[symbol];
    EXPECT_EQ(changed, static_cast<int>(std::size(cases))) << "a new day draws every symbol's states again";
}

TEST_F(analysis_snapshot, pushed_once_then_only_when_the_day_changes_them)
{
    start_server();
    auto watcher = quote_connection();
    register_symbol_request_pkt2 reg;
    // The symbol is registered before the first push, so the watcher is subscribed when the states
    // go out.
    reg.syms = {{1, "000001"}};
    ASSERT_TRUE(watcher->ask<register_symbol_response_pkt2>(reg));
    const size_t periods = quote_server::analysis_periods().size();
    // Gathers one full set of pushes, one per period. `from` is an index from zero while `wait`
    // takes a count from one: with six periods, `from` 0 waits for counts 1 to 6 and `from` 6 for
    // 7 to 12. A push that does not come leaves its period out of the map, and the comparison with
    // the answer then fails.
    auto pushed_states = [&](size_t from) {
        ta_states states;
        for (size_t i = from; i < from + periods; ++i)
            if (const auto p = watcher->wait<ta_memory_broadcast_pkt2>(i + 1))
                collect(p->rs, 0, states);
        return states;
    };

    server->push_now();
    ASSERT_TRUE(eventually([&] { return watcher->all(ta_memory_broadcast_pkt2::ID).size() == periods; }));
    const ta_states first = pushed_states(0);
    EXPECT_EQ(first, answer(*watcher, {1, "000001"})) << "the pushes are the states the server answers";
    // Ten more rounds on the same day must leave the count at one push per period.
    for (int round = 0; round < 10; ++round)
        server->push_now();
    EXPECT_TRUE(stays_silent(*watcher, ta_memory_broadcast_pkt2::ID, periods)) << "nothing changed that day";

    clock.set_local(2024, 3, 18, 10, 0, 0);
    // Five rounds follow the day change but only one more set is expected: the first round sends
    // the new states and the later ones find nothing to send.
    for (int round = 0; round < 5; ++round)
        server->push_now();
    ASSERT_TRUE(eventually([&] { return watcher->all(ta_memory_broadcast_pkt2::ID).size() == 2 * periods; }));
    const ta_states next = pushed_states(periods);
    EXPECT_NE(next, first);
    EXPECT_EQ(next, answer(*watcher, {1, "000001"}));
}

}  // namespace
}  // namespace server_test
