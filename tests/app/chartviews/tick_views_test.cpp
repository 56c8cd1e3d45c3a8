// The tick list and price-volume views in the page tests' world over a quote installation of the
// fixture's markets, with ticks held in memory: how many ticks the list reads for the page shown,
// the paging keys, the price table of an index, and the volume unit of the tick data.
#include "app/chartviews/tick_price_view.h"
#include "app/chartviews/tick_view.h"

#include "app/charts/xw_tick.h"
#include "app/charts/xw_tick_price.h"
#include "tests/app/chartviews/quote_page_world.h"

#include <vector>

using namespace qen::winui::testing;

namespace tick_views_test {

const symbol_info kStock{1, "000001"}, kIndex{1, "399001"};

class TickViewWorld : public page_test::QuotePageWorld {
protected:
    void SetUp() override
    {
        QuotePageWorld::SetUp();
        frame = MakeFrame(CSize(800, 600));
    }

    // `count` ticks of the symbol held by the view and bound to its list.
    template <class View>
    static void HoldTicks(View* view, const symbol_info& symbol, int count)
    {
        view->ChangeSymbol(symbol);
        XTickData& data = view->GetTickData();
        data.m_symbol = symbol;
        for (int i = 0; i < count; ++i) {
            xtick_t tick;
            tick.price = 10.0f + 0.01f * static_cast<float>(i % 7);
            tick.volume = 100.0f * static_cast<float>(i + 1);
            data.m_ticks.push_back(tick);
        }
    }

    page_test::TestFrame* frame = nullptr;
};

TEST_F(TickViewWorld, TheListReadsEnoughTicksForThePagesBackToTheOneShown)
{
    struct Case {
        bool single;
        CSize client;
        int visible;
        int page;
        int read;
    };
    const Case cases[] = {
        // One column of 16-pixel rows: 20 rows; max(40, 20) x 3.
        {true, CSize(300, 320), 20, 2, 120},
        // Under the 24-pixel title, three columns of 200 pixels and 30 rows: 90; max(400, 90) x 1.
        {false, CSize(600, 505), 90, 0, 400},
    };
    for (const Case& c : cases) {
        const CRect rect(CPoint(0, 0), c.client);
        CTickView* view = c.single ? CreateViewOf<CSingleTickView>(frame, rect) : CreateViewOf<CTickView>(frame, rect);
        ASSERT_NE(view, nullptr);
        view->RecalcLayout();
        HoldTicks(view, kStock, 100);
        view->GetPane().SetData(&view->GetTickData());
        EXPECT_EQ(view->GetPane().GetVisibleRowCount(), c.visible) << c.single;
        ASSERT_TRUE(view->GetPane().SetTopIndex(c.page));
        EXPECT_EQ(view->GetReadCount(), c.read) << c.single;
        view->DestroyWindow();
    }
}

TEST_F(TickViewWorld, PgDnStopsAtTheNewestPageAndPgUpReadsOlderTicks)
{
    auto* view = CreateViewOf<CSingleTickView>(frame, CRect(0, 0, 300, 320));
    ASSERT_NE(view, nullptr);
    view->RecalcLayout();
    HoldTicks(view, kStock, 100);  // five pages of twenty
    view->GetPane().SetData(&view->GetTickData());

    const int reads = view->GetServerReads();
    view->NextSymbol();
    EXPECT_EQ(view->GetPane().GetTopIndex(), 0);
    EXPECT_EQ(view->GetServerReads(), reads) << "PgDn reads nothing";

    view->PrevSymbol();
    EXPECT_EQ(view->GetPane().GetTopIndex(), 1) << "PgUp shows the next older page";
    EXPECT_EQ(view->GetServerReads(), reads + 1) << "and reads further back";

    // The oldest page held: the read still goes to the server for older ticks.
    HoldTicks(view, kStock, 100);
    ASSERT_TRUE(view->GetPane().SetTopIndex(4));
    view->PrevSymbol();
    EXPECT_EQ(view->GetServerReads(), reads + 2);
}

TEST_F(TickViewWorld, AnIndexPriceTableHasNoPercentageColumnInEitherForm)
{
    for (const bool single : {false, true}) {
        CTickPriceView* view = single ? CreateViewOf<CSingleTickPriceView>(frame, CRect(0, 0, 300, 300))
                                      : CreateViewOf<CTickPriceView>(frame, CRect(0, 0, 600, 400));
        ASSERT_NE(view, nullptr);
        view->ChangeSymbol(kIndex);
        EXPECT_TRUE(view->GetPane().IsAmountShown()) << single;
        view->ChangeSymbol(kStock);
        EXPECT_FALSE(view->GetPane().IsAmountShown()) << single;
        view->DestroyWindow();
    }
}

// A new tick adds only itself into the price table: the rows come out as a build from every tick.
TEST_F(TickViewWorld, NewTicksMergedIntoThePriceTableGiveTheRowsOfAFullBuild)
{
    auto tick = [](float price, float volume, uint8_t direction) {
        xtick_t t;
        t.price = price, t.volume = volume, t.direction = direction;
        return t;
    };
    const std::vector<xtick_t> first = {tick(10.02f, 100, 1), tick(10.00f, 200, 2), tick(10.05f, 300, 1)};
    struct Case {
        const char* what;
        std::vector<xtick_t> added;
    };
    const Case cases[] = {
        {"known levels", {tick(10.00f, 50, 1), tick(10.05f, 25, 2)}},
        {"new top, bottom and middle levels", {tick(10.09f, 10, 1), tick(9.95f, 20, 2), tick(10.03f, 30, 1)}},
        {"a level larger than all", {tick(10.02f, 1000, 2)}},
    };
    XTickData data;
    data.m_symbol = kStock;
    for (const Case& c : cases) {
        data.m_ticks = first;
        std::vector<xtick_price_t> merged;
        float mergedLargest = 0;
        data.GetTickPrice(merged, mergedLargest);
        data.m_ticks.insert(data.m_ticks.end(), c.added.begin(), c.added.end());
        data.MergeTickPrice(merged, mergedLargest, first.size());

        std::vector<xtick_price_t> built;
        float builtLargest = 0;
        data.GetTickPrice(built, builtLargest);
        EXPECT_EQ(mergedLargest, builtLargest) << c.what;
        ASSERT_EQ(merged.size(), built.size()) << c.what;
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(merged[i].price, built[i].price) << c.what << " " << i;
            EXPECT_EQ(merged[i].buy_volume, built[i].buy_volume) << c.what << " " << i;
            EXPECT_EQ(merged[i].sell_volume, built[i].sell_volume) << c.what << " " << i;
            EXPECT_EQ(merged[i].total_volume, built[i].total_volume) << c.what << " " << i;
        }
        for (size_t i = 1; i < merged.size(); ++i) EXPECT_GT(merged[i - 1].price, merged[i].price) << c.what;
    }
}

TEST_F(TickViewWorld, TheTickDataCarriesTheSymbolsVolumeUnit)
{
    struct Case {
        symbol_info symbol;
        uint16_t unit;
    };
    // Shares per lot of a stock; contracts of the futures fixture's multiplier.
    const Case cases[] = {{kStock, 100}, {symbol_info{5, "CU2401"}, 5}};
    auto* view = CreateViewOf<CTickView>(frame, CRect(0, 0, 600, 400));
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        view->ChangeSymbol(c.symbol);
        view->RequestData(true);
        EXPECT_EQ(view->GetTickData().m_nVolUnit, c.unit) << c.symbol.code;
        EXPECT_EQ(view->GetTickData().m_symbol, c.symbol);
    }
}

}  // namespace tick_views_test
