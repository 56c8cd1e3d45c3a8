// Rankings of the market segments: which symbols a segment holds, and the served top lists
// and symbol ranks, which must agree with the snapshots the same server hands out.
#include <cmath>
#include <map>

#include "server_harness.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/segment_ranking.h"

namespace server_test {
namespace {

using quote_server::number_at;

TEST(segment_membership, follows_the_section_the_exchange_and_the_board_codes)
{
    struct membership_case {
        const char* segment;
        symbol_info symbol;
        uint16_t secid;
        bool member;
    } cases[] = {
        {"SHSZ.AS", {1, "000001"}, 258, true},
        {"SHSZ.AS", {2, "600000"}, 514, true},
        {"SZ.AS", {1, "000001"}, 258, true},
        {"SZ.AS", {2, "600000"}, 514, false},  // a Shanghai share
        {"SH.AS", {2, "600000"}, 527, true},
        {"SH.AS", {1, "000001"}, 258, false},
        {"SHSZ.AS", {1, "399001"}, 257, false},  // an index
        {"SHSZ.AS", {2, "880001"}, 523, false},  // a block index
        {"SZ.SUB", {1, "300002"}, 258, true},    // the growth board by its code range
        {"SZ.SUB", {1, "000002"}, 258, false},
        {"SZ.SUB", {1, "300750"}, 272, true},
        {"SZ.SME", {1, "002001"}, 258, true},
        {"SZ.SME", {1, "000001"}, 261, true},
        {"SHSZ.AS", {1, "300750"}, 272, true},   // the boards are A shares too
        {"SHSZ.BS", {2, "900901"}, 524, true},
        {"SZ.BS", {2, "900901"}, 524, false},
        {"SHSZ.ND", {1, "112001"}, 259, true},
        {"SH.ND", {2, "010107"}, 517, true},
        {"SHSZ.ETF", {1, "159919"}, 267, true},
        {"SHSZ.ETF", {1, "000001"}, 258, false},
        {"BI.GN", {1, "000001"}, 258, false},    // not a segment
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_server::in_segment(c.segment, {c.symbol, c.secid}), c.member)
            << c.segment << " " << c.symbol.code << " " << c.secid;
    EXPECT_TRUE(quote_server::is_segment_code("SZ.SME"));
    EXPECT_FALSE(quote_server::is_segment_code("BI.ALL"));
}

class served_segments : public server_test {
protected:
    void SetUp() override
    {
        server_test::SetUp();
        configure();
        start_server();
        client = quote_connection();
    }
    // Changes the options or the clock before the server starts.
    virtual void configure() {}

    std::optional<get_block_ranking_top_response_pkt2> top(const char* category, uint16_t item, uint32_t count,
                                                          uint8_t order, const qen::xdate& date = today)
    {
        get_block_ranking_top_request_pkt2 req;
        req.category = category;
        req.item = item;
        req.date = date;
        req.count = count;
        req.order = order;
        return client->ask<get_block_ranking_top_response_pkt2>(req);
    }

    // The symbol's snapshot as a client asks for it.
    qen::rs::recordset snapshot(const symbol_info& symbol)
    {
        act_memory_request_pkt2 req;
        req.sym = symbol;
        const auto resp = client->ask<act_memory_response_pkt2>(req);
        EXPECT_TRUE(resp);
        return resp ? resp->rs : qen::rs::recordset();
    }

    static inline const qen::xdate today{20240315};
    std::shared_ptr<raw_client> client;
};

TEST_F(served_segments, a_top_list_ranks_the_segments_symbols_by_their_snapshots)
{
    // The A shares of the small tree: the four named stocks and the six plain ones.
    const auto all = top("SHSZ.AS", 202, 100, 1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->category, "SHSZ.AS");
    EXPECT_EQ(all->item, 202);
    ASSERT_EQ(all->rs.get_reccount(), 10u);
    for (int i = 0; i < 10; ++i) {
        const symbol_info symbol{static_cast<uint8_t>(number_at(all->rs, i, 1)), field_of<std::string>(all->rs, i, 2)};
        SCOPED_TRACE(symbol.code);
        EXPECT_EQ(symbol.market, 1);
        EXPECT_EQ(number_at(all->rs, i, 29), i + 1);
        if (i > 0)
            EXPECT_GE(number_at(all->rs, i - 1, 27), number_at(all->rs, i, 27));
        const auto rs = snapshot(symbol);
        ASSERT_EQ(rs.get_reccount(), 1u);
        const double price = number_at(rs, 0, 103), base = number_at(rs, 0, 106);
        ASSERT_GT(base, 0);
        EXPECT_NEAR(number_at(all->rs, i, 27), (price - base) / base * 100, 1e-3) << "the snapshot's change";
    }

    // Without the flag the weakest come first, ranks still counted from the strongest.
    const auto weakest = top("SHSZ.AS", 202, 3, 0);
    ASSERT_TRUE(weakest);
    ASSERT_EQ(weakest->rs.get_reccount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field_of<std::string>(weakest->rs, i, 2), field_of<std::string>(all->rs, 9 - i, 2));
        EXPECT_EQ(number_at(weakest->rs, i, 29), 10 - i);
    }
}

TEST_F(served_segments, each_segment_and_item_gets_its_own_list)
{
    struct list_case {
        const char* category;
        uint16_t item;
        qen::xdate date;
        uint32_t records;
    } cases[] = {
        {"SZ.AS", 196, today, 10},
        {"SZ.AS", 216, today, 10},
        {"SZ.AS", 341, today, 10},        // against the price before the last trade
        {"SZ.AS", 250, today, 10},
        {"SZ.AS", 251, today, 10},        // against the day before's volume
        {"SZ.SUB", 202, today, 1},        // 300002
        {"SHSZ.ND", 202, today, 1},       // the bond
        {"SH.AS", 202, today, 0},         // no Shanghai shares are served
        {"SHSZ.ETF", 202, today, 0},
        {"SHSZ.AS", 999, today, 0},       // not a ranking item
        {"SHSZ.AS", 202, qen::xdate(20240314), 0},  // only today's snapshots are ranked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.item));
        const auto list = top(c.category, c.item, 20, 1, c.date);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->rs.get_reccount(), c.records);
    }
    const auto sub = top("SZ.SUB", 202, 20, 1);
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->rs.get_reccount(), 1u);
    EXPECT_EQ(field_of<std::string>(sub->rs, 0, 2), "300002");
}

TEST_F(served_segments, a_symbols_rank_in_each_segment_is_its_place_in_the_top_list)
{
    const auto all = top("SHSZ.AS", 202, 100, 1);
    ASSERT_TRUE(all);
    ASSERT_GT(all->rs.get_reccount(), 2u);
    const symbol_info third{1, field_of<std::string>(all->rs, 2, 2)};

    get_symbol_block_ranking_request_pkt2 req;
    req.sym = third;
    req.categories = {"SHSZ.AS", "SZ.AS", "SH.AS", "BI.NONE"};
    req.item = 202;
    req.date = today;
    const auto ranks = client->ask<get_symbol_block_ranking_response_pkt2>(req);
    ASSERT_TRUE(ranks);
    ASSERT_EQ(ranks->rs.get_reccount(), 4u);
    const double expected[][2] = {{3, 10}, {3, 10}, {0, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(number_at(ranks->rs, i, 29), expected[i][0]) << req.categories[i];
        EXPECT_EQ(number_at(ranks->rs, i, 30), expected[i][1]) << req.categories[i];
    }
}

// The order ratio of a snapshot: the lots bid at the quotes against those asked, in percent.
double order_ratio(const qen::rs::recordset& rs)
{
    const double bids = number_at(rs, 0, 131) + number_at(rs, 0, 133);
    const double asks = number_at(rs, 0, 132) + number_at(rs, 0, 134);
    return bids + asks > 0 ? (bids - asks) / (bids + asks) * 100 : std::nan("");
}

// The Shanghai stocks call no auction, as none of the full market's do: their snapshots in
// continuous trading, and on a day served closed, carry the book they trade against.
class order_ratio_ranking : public served_segments, public ::testing::WithParamInterface<bool> {
protected:
    void configure() override
    {
        options.data.market2_stocks = true;
        if (GetParam())
            clock.set_local(2024, 3, 16, 11, 0, 0);  // a Saturday: the Friday is served closed
    }
};

TEST_P(order_ratio_ranking, ranks_stocks_without_an_auction_by_the_lots_at_their_quotes)
{
    for (const uint8_t order : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(order ? "strongest first" : "weakest first");
        const auto list = top("SH.AS", 250, 20, order, today);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->rs.get_reccount(), 3u) << "600000, 601318 and 688001";
        for (int i = 0; i < 3; ++i) {
            const symbol_info symbol{static_cast<uint8_t>(number_at(list->rs, i, 1)),
                                     field_of<std::string>(list->rs, i, 2)};
            SCOPED_TRACE(symbol.code);
            const auto rs = snapshot(symbol);
            ASSERT_EQ(rs.get_reccount(), 1u);
            EXPECT_GT(number_at(rs, 0, 111), 0) << "a bid";
            EXPECT_GT(number_at(rs, 0, 112), number_at(rs, 0, 111)) << "an ask above it";
            EXPECT_NEAR(number_at(list->rs, i, 27), order_ratio(rs), 1e-3) << "the snapshot's lots";
            if (i > 0) {
                const double before = number_at(list->rs, i - 1, 27), now = number_at(list->rs, i, 27);
                EXPECT_TRUE(order ? before >= now : before <= now);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(in_session_and_closed, order_ratio_ranking, ::testing::Bool());

}  // namespace
}  // namespace server_test
