// The symbol ranking panel: the segments and item rows of a symbol by its section, the rows of
// its blocks, one request per symbol and item, answers filling their own cells with the ranks of
// the day asked for, the 30-second rule on the monotonic clock and the refill on a new trading day.
#include "app/lists/rankings/symbol_ranking_view.h"
#include "app/shell/event_man.h"
#include "base/clock.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/rankings/block_ranking_world.h"

#include <map>
#include <tuple>

namespace ranking_test {
namespace {

using qen::winui::testing::Pump;

// The arguments of one Request call, kept in call order so that tests can check which codes were
// put together in a request.
struct SymbolAsk {
    symbol_info symbol;
    std::vector<std::string> categories;
    uint16_t item = 0;
    qen::xdate date;
};

// Stands between the panel and the store: requests are only written down, and ranks come from a
// map the test fills. Since asking never produces an answer by itself, a test decides when an
// answer arrives and what the store holds at that moment.
class FakeSymbolRankingLink : public SymbolRankingLink {
public:
    using Key = std::tuple<symbol_info, std::string, uint16_t, uint32_t>;

    bool Request(const symbol_info& symbol, const std::vector<std::string>& categories, uint16_t item,
                 const qen::xdate& date) override
    {
        asks.push_back({symbol, categories, item, date});
        return true;
    }
    // The date is part of the key, so a rank stored for another day is not found. On a miss the
    // result is false and rank and total are left as the caller had them.
    bool GetRank(const symbol_info& symbol, const std::string& category, uint16_t item, const qen::xdate& date,
                 uint32_t& rank, uint32_t& total) override
    {
        const auto at = ranks.find({symbol, category, item, date.get_date()});
        if (at == ranks.end()) return false;
        rank = at->second.first;
        total = at->second.second;
        return true;
    }
    // Market 2 is a day behind the others, so a date in a request or a lookup tells which market's
    // day was used.
    qen::xdate SettlementDate(uint8_t market) override { return market == 2 ? 20240314 : 20240315; }

    std::vector<SymbolAsk> asks;
    std::map<Key, std::pair<uint32_t, uint32_t>> ranks;
};

class SymbolRanking : public RankingWorld {
protected:
    void SetUp() override
    {
        RankingWorld::SetUp();
        frame = MakeFrame(CSize(400, 700));
        ASSERT_NE(frame, nullptr);
        view = CreateViewOf<CSymbolRankingView>(frame, CRect(0, 0, 360, 680));
        ASSERT_NE(view, nullptr);
        auto owned = std::make_unique<FakeSymbolRankingLink>();
        // The view takes over the link in the next line; the raw pointer stays behind so that
        // tests can read the requests and fill the ranks while the view holds it.
        link = owned.get();
        view->SetLink(std::move(owned));
    }

    // The symbol shown and its data asked for, as the page's messages do.
    void Show(const symbol_info& symbol)
    {
        // Both calls are needed: changing the symbol shows just its own rows, and the request adds
        // the ranking rows and asks for their data.
        view->ChangeSymbol(symbol);
        view->RequestData(false);
    }

    // Each row as text: its text cells joined by "|", a ranking cell as "#rank/total".
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> rows;
        const XRowListChart& chart = view->GetRows();
        for (int r = 0; r < chart.GetRowCount(); ++r) {
            std::wstring text;
            const XRow* row = chart.GetRow(r);
            for (int c = 0; c < row->GetCellCount(); ++c) {
                // The separator goes in before the cell type is looked at, so a cell of a type
                // other than 1 and 4 still leaves its empty place between two bars.
                if (c > 0) text += L"|";
                const XCellBase* cell = row->GetCell(c);
                if (cell->GetType() == 1) text += static_cast<const XCellString*>(cell)->GetText().GetString();
                if (cell->GetType() == 4) {
                    const auto* ranking = static_cast<const XCellSymbolRanking*>(cell);
                    text += L"#" + std::to_wstring(ranking->m_rank) + L"/" + std::to_wstring(ranking->m_total);
                }
            }
            // A row of height 1 is a dividing line and comes out as dashes whatever its cells
            // hold.
            rows.push_back(row->GetHeight() == 1 ? L"----" : text);
        }
        return rows;
    }

    // The titles of the title rows, in order.
    std::vector<std::wstring> Titles() const
    {
        std::vector<std::wstring> titles;
        const XRowListChart& chart = view->GetRows();
        for (int r = 0; r < chart.GetRowCount(); ++r) {
            const XRow* row = chart.GetRow(r);
            // A title is recognised by being a single text cell; the symbol's own row and the item
            // rows have more than one cell and are passed over.
            if (row->GetCellCount() == 1 && row->GetCell(0)->GetType() == 1)
                titles.push_back(static_cast<const XCellString*>(row->GetCell(0))->GetText().GetString());
        }
        return titles;
    }

    // Delivers the event straight to the handler. It names the cells to refresh but carries no
    // ranks; those are read from the link, so link->ranks has to be filled before this is called.
    void Answer(const symbol_info& symbol, std::vector<std::string> categories, uint16_t item)
    {
        auto evt = std::make_shared<dm_evt_symbol_block_ranking_recovery>();
        evt->symbol = symbol;
        evt->categories = std::move(categories);
        evt->item = item;
        evt->date = 20240315;
        view->OnSymbolBlockRankingEvent(evt);
    }

    page_test::TestFrame* frame = nullptr;
    CSymbolRankingView* view = nullptr;
    FakeSymbolRankingLink* link = nullptr;
};

TEST_F(SymbolRanking, ASymbolIsRankedInTheSegmentsOfItsSection)
{
    struct Case {
        symbol_info symbol;
        std::vector<const char*> titles;
        std::vector<std::string> codes;
        std::vector<uint16_t> items;
    };
    // The bond case uses the list without item 203, so both its row count and its request count
    // differ from those of the shares.
    const std::vector<uint16_t> five{202, 341, 251, 250, 203}, four{202, 341, 251, 250};
    const Case cases[] = {
        {{1, "000002"}, {"沪深A股排名", "深证A股排名"}, {"SHSZ.AS", "SZ.AS"}, five},
        {{2, "600000"}, {"沪深A股排名", "上证A股排名"}, {"SHSZ.AS", "SH.AS"}, five},
        {{1, "002001"}, {"沪深A股排名", "深证A股排名", "中小板排名"}, {"SHSZ.AS", "SZ.AS", "SZ.SME"}, five},
        {{1, "112501"}, {"沪深债券排名", "深证债券排名"}, {"SHSZ.ND", "SZ.ND"}, four},
        {{1, "399001"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol.code);
        // The same view and link serve all the cases, so the requests of the previous symbol have
        // to go before the new ones are counted.
        link->asks.clear();
        Show(c.symbol);
        std::vector<std::wstring> titles;
        for (const char* t : c.titles) titles.push_back(wide(t));
        EXPECT_EQ(Titles(), titles);
        // Rows grow with segments times items, but requests with items alone, because one request
        // carries all the segment codes. For 002001 that is 3 * 5 = 15 item rows from 5 requests.
        EXPECT_EQ(view->GetRecords().size(), c.codes.size() * c.items.size()) << "one item row per item and segment";
        ASSERT_EQ(link->asks.size(), c.items.size()) << "one request per item";
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(link->asks[i].symbol, c.symbol);
            EXPECT_EQ(link->asks[i].item, c.items[i]);
            EXPECT_EQ(link->asks[i].categories, c.codes);
            EXPECT_EQ(link->asks[i].date, qen::xdate(c.symbol.market == 2 ? 20240314 : 20240315));
        }
    }
    // The last case is an index without segments, so its rows show what remains then: the symbol's
    // own row and the dividing line.
    const auto rows = Rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], L"399001|Component Index");
    EXPECT_EQ(rows[1], L"----");
}

TEST_F(SymbolRanking, TheSymbolsBlocksAreRankedByChange)
{
    const symbol_info stock{1, "000002"};
    const block_info banks{gbk("申万行业"), gbk("银行")}, banks2{gbk("申万行业"), gbk("银行"), gbk("银行II")};
    const block_info house{gbk("QEN行业"), gbk("金融")}, region{gbk("区域板块"), gbk("广东")};
    const block_info concepts{gbk("概念板块"), gbk("深圳本地")};
    auto& blocks = dmc_BM::get_mutable_instance();
    blocks.create_block(banks.category, banks.name);
    blocks.create_block(banks2.category, banks2.parent, banks2.name);
    for (const block_info* b : {&house, &region, &concepts}) blocks.create_block(b->category, b->name);
    // The number goes up for the region as well although it gets no index, which is why the
    // concept block is number 5 and number 4 never appears in the expected rows.
    int n = 1;
    for (const block_info* b : {&banks, &banks2, &house, &region, &concepts}) {
        BlockApi::AddMembers(*b, {stock});
        if (b != &region) BlockApi::SetBlockIndex(*b, BlockIndex(n));  // the region has no index
        ++n;
    }
    Show(stock);
    const auto rows = Rows();
    // The block part comes after the segments: one title row followed by four block rows. The
    // region block is a member list too, but without an index it gets neither a row nor a request.
    const std::vector<std::wstring> tail(rows.end() - 5, rows.end());
    EXPECT_EQ(tail, (std::vector<std::wstring>{wide("所属板块涨跌幅排名"), wide("申1|板块1|#0/0"), wide("申2|板块2|#0/0"),
                                                wide("行|板块3|#0/0"), wide("概|板块5|#0/0")}));
    // Each block index is asked for by itself, with its category's code, for the symbol's day.
    std::vector<std::pair<std::string, std::string>> block_asks;
    for (const SymbolAsk& ask : link->asks)
        if (ask.symbol.market == 2) {
            ASSERT_EQ(ask.categories.size(), 1u);
            EXPECT_EQ(ask.item, 202);
            EXPECT_EQ(ask.date, qen::xdate(20240315)) << "the current symbol's settlement day";
            block_asks.push_back({ask.symbol.code, ask.categories[0]});
        }
    EXPECT_EQ(block_asks, (std::vector<std::pair<std::string, std::string>>{
                              {"880001", "BI.SWHYL1"}, {"880002", "BI.SWHYL2"}, {"880003", "BI.QENHY"}, {"880005", "BI.GN"}}));

    // The block's rank is read for the day it was asked for, not its own market's day.
    link->ranks[{BlockIndex(3), "BI.QENHY", 202, 20240315}] = {4, 28};
    // The index belongs to market 2, whose day is 20240314 in the fake link. With both days
    // filled, rank 4 means the stock's day was used and 27 would mean the index's own.
    link->ranks[{BlockIndex(3), "BI.QENHY", 202, 20240314}] = {27, 28};
    Answer(BlockIndex(3), {"BI.QENHY"}, 202);
    // Block 3 is the last row but one, with block 5 after it.
    EXPECT_EQ(Rows()[rows.size() - 2], wide("行|板块3|#4/28"));
}

TEST_F(SymbolRanking, AnAnswerFillsOnlyItsOwnCells)
{
    const symbol_info stock{1, "000002"};
    Show(stock);
    // The ranks go into the store after the request, so every cell still reads 0/0 and can change
    // only through an event. Three cells have a rank waiting, while the answer below names just
    // one of them.
    link->ranks[{stock, "SHSZ.AS", 202, 20240315}] = {7, 100};
    link->ranks[{stock, "SZ.AS", 202, 20240315}] = {3, 50};
    link->ranks[{stock, "SZ.AS", 341, 20240315}] = {9, 50};
    Answer(stock, {"SZ.AS"}, 202);
    const auto rows = Rows();
    // Rows 3 and 4 are items 202 and 341 of the first segment; rows 10 and 11 are the same two
    // items of the second. Row 11 has a rank in the store, 9 of 50, yet stays at 0/0 because item
    // 341 was not answered.
    EXPECT_EQ(rows[3], wide("涨跌幅排名|#0/0")) << "沪深A股 202 was not in the answer";
    EXPECT_EQ(rows[4], wide("涨速排名|#0/0"));
    EXPECT_EQ(rows[10], wide("涨跌幅排名|#3/50"));
    EXPECT_EQ(rows[11], wide("涨速排名|#0/0"));

    // A code the panel has no row for changes nothing.
    Answer(stock, {"SZ.SME"}, 202);
    EXPECT_EQ(Rows(), rows);

    // A new trading day of the symbol's market fills every cell again from the store.
    auto other_market = std::make_shared<dm_evt_market_action>();
    // The symbol is in market 1, so a new day in market 2 must leave the rows alone even though
    // unread ranks are waiting in the store.
    other_market->market = 2;
    other_market->action = 2;
    view->OnMarketActionEvent(other_market);
    EXPECT_EQ(Rows(), rows);
    auto new_day = std::make_shared<dm_evt_market_action>();
    new_day->market = 1;
    new_day->action = 2;
    view->OnMarketActionEvent(new_day);
    // No answer named these two cells; the market event alone makes the view read them, which
    // shows the refill goes over every item and segment.
    EXPECT_EQ(Rows()[3], wide("涨跌幅排名|#7/100"));
    EXPECT_EQ(Rows()[11], wide("涨速排名|#9/50"));
}

TEST_F(SymbolRanking, TheTimerAsksAgainOnlyThirtySecondsAfterTheLastPass)
{
    // The manual clock has to be installed before the first request, so that the time of that pass
    // is taken from it. Time then moves only through advance, and the scoped installation ends
    // with the test.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    view->Activate();
    // Answers and market actions reach the view's queue.
    view->GetReceiver().ClearQueue();
    // The events are handed to the receiver rather than to the handlers, so a count of 2 shows
    // that it accepts both kinds. The queue is emptied beforehand to keep earlier events out of
    // the count.
    view->GetReceiver().OnEvent(std::make_shared<dm_evt_symbol_block_ranking_recovery>());
    view->GetReceiver().OnEvent(std::make_shared<dm_evt_market_action>());
    EXPECT_EQ(view->GetReceiver().GetCount(), 2) << "the refill on a new trading day is reached";
    Show({1, "000002"});
    // One pass for this share is five requests, one per item, so the totals below are multiples of
    // 5.
    const size_t pass = link->asks.size();
    ASSERT_EQ(pass, 5u);

    // Each tick after the clock moved on; a pass restarts the 30 seconds.
    struct Tick {
        int advanceMs;
        size_t asks;
    };
    // The steps add up to 10000 and 29999 ms, still too early, then 30000 ms, which starts the
    // second pass. Counting begins again there: 29000 ms is too early and 30001 ms starts the
    // third, so the requests go 5, 5, 10, 10, 15.
    const Tick ticks[] = {{10000, pass}, {19999, pass}, {1, 2 * pass}, {29000, 2 * pass}, {1001, 3 * pass}};
    for (const Tick& t : ticks) {
        clock.advance(std::chrono::milliseconds(t.advanceMs));
        // The timer message is sent by hand, so the test does not wait, and the view's decision
        // rests on the clock alone.
        view->SendMessage(WM_TIMER, CSymbolRankingView::kRefreshTimer, 0);
        EXPECT_EQ(link->asks.size(), t.asks) << "after " << t.advanceMs << " ms more";
    }
    view->Deactivate();
}

TEST_F(SymbolRanking, ASymbolChangeShowsOnlyTheSymbolUntilTheNextRequest)
{
    Show({1, "000002"});
    const size_t asks = link->asks.size();
    // The rows of the old symbol are dropped at once, without any request going out, so its ranks
    // are never shown under the new symbol's name.
    view->ChangeSymbol({1, "002001"});
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"002001|SME 1", L"----"}));
    EXPECT_EQ(link->asks.size(), asks);
    // The row count stays at 2, and the request that follows still works for 002001: the three
    // titles are the three segments of that symbol.
    view->ChangeSymbol({0, ""});
    EXPECT_EQ(Rows().size(), 2u) << "an empty symbol is ignored";
    view->RequestData(false);
    EXPECT_EQ(Titles().size(), 3u);
    EXPECT_GT(view->GetPreferredHeight(), 24);
}

TEST_F(SymbolRanking, TheFactoryMakesItForItsType)
{
    // The registration has to come before MakeView, which finds the class by the number 60.
    RegisterSymbolRankingView();
    CBaseView* made = MakeView(60, frame, frame);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CSymbolRankingView*>(made), nullptr);
    EXPECT_EQ(made->GetViewType(), 60);
}

}  // namespace
}  // namespace ranking_test
