// The tick list and the price-volume table: layout, paging from the newest page backwards, and
// the colours and texts of their rows.
#include "app/charts/chart_title.h"
#include "app/charts/xw_tick.h"
#include "app/charts/xw_tick_price.h"
#include "data/xtickdata.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;

namespace xw_tick_test {

// Market 1 gives the tick list its stock layout. Market 5 gives the futures layout, whose header
// row takes the place of one row in each column.
const symbol_info kStock{1, "600000"};
const symbol_info kFutures{5, "rb2405"};

// Tick i trades at 10 + i hundredths (so its price names it), 100 shares, on the buy side.
XTickData Ticks(const symbol_info& symbol, int count) {
    XTickData data;
    data.m_symbol = symbol;
    data.m_nPriceDigit = 2;
    data.m_dPreClose = 10.0;
    for (int i = 0; i < count; ++i) {
        xtick_t t;
        // The seconds wrap at 60, so a longer list repeats its times and only the price tells two
        // ticks apart.
        t.time = qen::xtime(9, 30, static_cast<uint8_t>(i % 60));
        t.price = 10.0f + 0.01f * static_cast<float>(i);
        t.volume = 100;
        t.direction = 2;
        data.m_ticks.push_back(t);
    }
    return data;
}

// The recorder has to be attached before DrawContent runs, because it logs the drawing calls as
// they are made. The log is in drawing order, so front() and back() of a filtered list are the
// first and last rows painted.
std::vector<Primitive> Paint(XWindow& pane, CDC& dc) {
    PrimitiveRecorder log(&dc);
    pane.DrawContent(&dc);
    return log.Primitives();
}

// The texts drawn in a colour.
std::vector<std::wstring> TextsIn(const std::vector<Primitive>& all, COLORREF color) {
    std::vector<std::wstring> out;
    for (const Primitive& p : Only(all, PrimitiveKind::DrawText))
        if (p.text_color == color) out.push_back(p.text);
    return out;
}

// The pointer points into `all`, so the caller has to keep that vector in a variable for as long
// as it uses the result. Whole texts are compared, so "5" does not match "500". Null means the
// text was not drawn.
const Primitive* TextOf(const std::vector<Primitive>& all, const std::wstring& text) {
    for (const Primitive& p : all)
        if (p.kind == PrimitiveKind::DrawText && p.text == text) return &p;
    return nullptr;
}

class TickPanes : public ChartTest {
protected:
    // Larger than the rectangle of any pane painted here, so nothing is cut off and a pixel just
    // right of a pane can still be read.
    std::unique_ptr<MemoryBitmap> canvas = Canvas(1000, 700);
};

// A column needs a full 200 pixels: 799 / 200 gives 3 and 800 / 200 gives 4. Rows are 16 pixels
// high and a partial row is dropped: 480 / 16 = 30 with the 25-pixel title, 505 / 16 = 31 without
// it, and 29 once the futures header takes a row.
TEST_F(TickPanes, TickColumnsNarrowToTwoHundredPixels) {
    struct Case {
        int width;
        bool title;
        symbol_info symbol;
        int columns, rows;
    };
    // 505 pixels high: a list of 480 (30 rows) under the title, 505 (31 rows) without.
    const Case cases[] = {{799, true, kStock, 3, 30}, {800, true, kStock, 4, 30}, {399, true, kStock, 1, 30},
                          {800, false, kStock, 1, 31}, {800, true, kFutures, 4, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.title ? " with title" : "") << " market " << int(c.symbol.market));
        XWTick pane(nullptr);
        pane.ShowTitle(c.title);
        pane.SetSymbol(c.symbol);
        pane.SetRect(CRect(0, 0, c.width, 505));
        EXPECT_EQ(pane.GetColumnCount(), c.columns);
        EXPECT_EQ(pane.GetRowsPerColumn(), c.rows);
    }
    // Here the symbol changes after the rectangle is set and no second SetRect follows, so
    // SetSymbol itself has to bring the layout up to date.
    XWTick pane(nullptr);
    pane.SetSymbol(kStock);
    pane.SetRect(CRect(0, 0, 800, 505));
    pane.SetSymbol(kFutures);
    EXPECT_EQ(pane.GetRowsPerColumn(), 29) << "a futures symbol loses a row to the header";
}

// A page is 60 ticks, so 1000 ticks make 17 pages, the last one rounded up. Counting back from the
// newest, page 16 would have only ticks 0 to 39 left; it is filled up to 0 to 59 instead, so it
// overlaps page 15.
TEST_F(TickPanes, TickPagesRunFromTheNewestBackwards) {
    XTickData data = Ticks(kStock, 1000);
    // With the helper's reference of 10.00, tick 0 would trade exactly at it. Against 9.0 every
    // price counts as a rise and is drawn in colour 12, which is how the loop below finds them.
    data.m_dPreClose = 9.0;  // every price above it
    XWTick pane(nullptr);
    pane.SetSymbol(kStock);
    pane.SetRect(CRect(0, 0, 400, 505));  // 2 columns of 30 rows
    pane.SetData(&data);
    ASSERT_EQ(pane.GetVisibleRowCount(), 60);
    EXPECT_EQ(pane.GetPageCount(), 17);
    const int cases[][3] = {{0, 940, 999}, {1, 880, 939}, {16, 0, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ASSERT_TRUE(pane.SetTopIndex(c[0]));
        std::vector<std::wstring> prices;
        // The buy mark B shares colour 12 with the rising prices, so it is filtered out to leave
        // one text per row.
        for (const std::wstring& text : TextsIn(Paint(pane, canvas->dc), XGetColor(12)))
            if (text != L"B") prices.push_back(text);
        ASSERT_EQ(prices.size(), 60u);
        CString first, last;
        first.Format(L"%.2f", 10 + 0.01 * c[1]);
        last.Format(L"%.2f", 10 + 0.01 * c[2]);
        EXPECT_EQ(prices.front(), std::wstring(first));
        EXPECT_EQ(prices.back(), std::wstring(last));
    }
    // A negative page is refused. One past the end is accepted but capped at the page count, 17,
    // which is still one more than the last valid index, 16; the next paint corrects that.
    EXPECT_FALSE(pane.SetTopIndex(-1));
    EXPECT_TRUE(pane.SetTopIndex(20));
    EXPECT_EQ(pane.GetTopIndex(), 17);
    Paint(pane, canvas->dc);
    EXPECT_EQ(pane.GetTopIndex(), 16) << "the paint lowers it to the last page";
    pane.Clear();
    EXPECT_EQ(pane.GetPageCount(), 0);
    EXPECT_EQ(pane.GetTopIndex(), 0);
    EXPECT_TRUE(pane.GetTitle()->GetItems().empty());
}

TEST_F(TickPanes, APastPageIsShadedAndTheLivePageIsNot) {
    XTickData data = Ticks(kStock, 200);
    XWTick pane(nullptr);
    pane.SetRect(CRect(0, 0, 400, 505));
    pane.SetData(&data);
    for (int page : {0, 1}) {
        pane.SetTopIndex(page);
        bool shaded = false;
        // Only a fill in colour 2 that covers exactly the list rectangle counts as shading, so a
        // smaller fill in the same colour does not mislead the test.
        for (const Primitive& p : Only(Paint(pane, canvas->dc), PrimitiveKind::FillSolidRect))
            shaded |= p.color == XGetColor(2) && pane.GetListRect().EqualRect(&p.rect);
        EXPECT_EQ(shaded, page > 0) << page;
    }
}

TEST_F(TickPanes, TickRowsColourVolumesSidesAndNatures) {
    struct Case {
        symbol_info symbol;
        float shares;
        uint8_t direction, nature;
        uint16_t unit;
        std::wstring volume;
        int volumeColour;
        std::wstring mark;  // stocks: the mark; futures: the nature
        int markColour;
    };
    // The stronger volume colour 19 starts at 500 lots for stocks and at 200 for futures, and it
    // is chosen from the exact value, not from the printed one. 49990 shares / 100 = 499.9 lots
    // prints as 500 but keeps colour 18, while 50000 shares reach 500 and get 19.
    const Case cases[] = {
        {kStock, 49990, 2, 0, 100, L"500", 18, L"B", 12},  // 499.9 lots, no decimals shown
        {kStock, 50000, 1, 0, 100, L"500", 19, L"S", 13},
        {kStock, 300, 0, 0, 0, L"300", 18, L"", 0},  // no unit: the shares as they are
        {kFutures, 200, 0, 4, 1, L"200", 19, L"双开", 19},
        {kFutures, 199, 2, 9, 1, L"199", 18, L"空平", 12},
        {kFutures, 20, 1, 0, 1, L"20", 18, L"", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.symbol.market) << " " << c.shares);
        XTickData data = Ticks(c.symbol, 1);
        data.m_nVolUnit = c.unit;
        data.m_ticks[0].volume = c.shares;
        data.m_ticks[0].direction = c.direction;
        data.m_ticks[0].item337 = c.nature;
        // This field fills the futures column 增仓, where it is looked up below as the text "5".
        data.m_ticks[0].item336 = 5;
        XWTick pane(nullptr);
        pane.SetSymbol(c.symbol);
        pane.SetRect(CRect(0, 0, 400, 505));
        pane.SetData(&data);
        const auto all = Paint(pane, canvas->dc);
        const Primitive* volume = TextOf(all, c.volume);
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->text_color, XGetColor(c.volumeColour));
        // A stock row may show only its own mark: B rules out S, and direction 0 rules out both. A
        // futures row may show neither, since it prints the nature instead.
        for (const wchar_t* mark : {L"B", L"S"})
            if (c.symbol.market != kStock.market || c.mark != mark) EXPECT_FALSE(TextOf(all, mark)) << "no mark " << (mark[0] == L'B' ? "B" : "S");
        if (!c.mark.empty()) {
            const Primitive* mark = TextOf(all, c.mark);
            ASSERT_TRUE(mark);
            EXPECT_EQ(mark->text_color, XGetColor(c.markColour));
        }
        if (c.symbol.market == kFutures.market) {
            EXPECT_TRUE(TextOf(all, L"增仓")) << "the header row";
            const Primitive* change = TextOf(all, L"5");
            ASSERT_TRUE(change);
            // The change follows the colour of the nature, not that of the volume, even when no
            // nature is printed: in the last case it is 13 while the volume is 18.
            EXPECT_EQ(change->text_color, XGetColor(c.markColour == 0 ? c.volumeColour : c.markColour));
        }
    }
}

TEST_F(TickPanes, OnlyMarketSixteenShowsSecondsOnStockRows) {
    const std::pair<symbol_info, std::wstring> cases[] = {
        {kStock, L"09:30"}, {symbol_info{16, "HK0001"}, L"09:30:07"}, {kFutures, L"09:30:07"}};
    for (const auto& c : cases) {
        // Eight ticks put the last one at 09:30:07, so a time with seconds can be told from a bare
        // 09:30. The search below compares whole texts, so one form cannot pass for the other.
        XTickData data = Ticks(c.first, 8);
        XWTick pane(nullptr);
        pane.SetSymbol(c.first);
        pane.SetRect(CRect(0, 0, 400, 505));
        pane.SetData(&data);
        const auto times = TextsIn(Paint(pane, canvas->dc), XGetColor(9));
        EXPECT_NE(std::find(times.begin(), times.end(), c.second), times.end()) << int(c.first.market);
    }
}

TEST_F(TickPanes, PriceTableColumnsAndRows) {
    struct Case {
        int width, height;
        bool title;
        int columns, rows;
    };
    // Columns are 240 pixels wide: 719 gives 2 and 720 gives 3. Rows are 18 high: 181 / 18 gives
    // 10 without the title, and with it the column headers use one, leaving 9. Without the title
    // there is a single column however wide the pane is.
    const Case cases[] = {{719, 25 + 181, true, 2, 9}, {720, 25 + 181, true, 3, 9}, {720, 181, false, 1, 10}};
    for (const Case& c : cases) {
        XWTickPrice pane(nullptr);
        pane.ShowTitle(c.title);
        pane.SetRect(CRect(0, 0, c.width, c.height));
        EXPECT_EQ(pane.GetColumnCount(), c.columns) << c.width;
        EXPECT_EQ(pane.GetRowsPerColumn(), c.rows) << c.width;
    }
}

// Prices 10.00 .. 10.49, each traded once, all above the reference.
XTickData Levels(int count) { return Ticks(kStock, count); }

// Rows are kept from the highest price down, yet page 0 shows the end of that list, rows 30 to 49,
// which are 10.19 down to 10.00. The 50 rows make 3 pages of 20; the last would have only rows 0
// to 9 left and is filled up to 0 to 19.
TEST_F(TickPanes, PriceTablePagesFromTheLowestPrices) {
    XTickData data = Levels(50);
    data.m_dPreClose = 9.0;
    XWTickPrice pane(nullptr);
    pane.ShowTitle(false);
    pane.SetDigits(2);
    pane.SetRect(CRect(0, 0, 300, 360));  // one column of 20
    pane.SetData(&data);
    ASSERT_EQ(pane.GetRows().size(), 50u);
    EXPECT_EQ(pane.GetPageCount(), 3);
    // Row r holds price 10.49 - r hundredths.
    const int cases[][3] = {{0, 30, 49}, {1, 10, 29}, {2, 0, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ASSERT_TRUE(pane.SetTopIndex(c[0]));
        const auto all = Paint(pane, canvas->dc);
        std::vector<std::wstring> prices = TextsIn(all, XGetColor(12));
        ASSERT_EQ(prices.size(), 20u);
        CString first, last;
        first.Format(L"%.2f", 10.49 - 0.01 * c[1]);
        last.Format(L"%.2f", 10.49 - 0.01 * c[2]);
        EXPECT_EQ(prices.front(), std::wstring(first));
        EXPECT_EQ(prices.back(), std::wstring(last));
    }
    pane.SetData(nullptr);
    EXPECT_EQ(pane.GetRows().size(), 50u) << "no data keeps the rows";
}

TEST_F(TickPanes, PriceTableBarsSplitByDirection) {
    XTickData data = Ticks(kStock, 0);
    // The day's volume is the base of the first percentage: 300 / 1000 = 30% and (100 + 100) /
    // 1000 = 20%. The second is the direction 1 part of the row's own volume: 0 / 300 = 0% and 100
    // / 200 = 50%.
    data.m_dVolume = 1000;
    auto add = [&](float price, float volume, uint8_t direction) {
        xtick_t t;
        t.price = price, t.volume = volume, t.direction = direction;
        data.m_ticks.push_back(t);
    };
    add(10.5f, 300, 2);  // buy side only
    add(10.4f, 100, 1);
    add(10.4f, 100, 2);
    XWTickPrice pane(nullptr);
    pane.SetDigits(2);
    pane.SetRect(CRect(0, 0, 600, 300));
    pane.SetData(&data);
    const auto all = Paint(pane, canvas->dc);
    for (const wchar_t* header : {L"价格", L"成交量", L"比例", L"竞买率"}) EXPECT_TRUE(TextOf(all, header));
    EXPECT_TRUE(TextOf(all, L"30% 0%")) << "a row of buy-side trades: none of its volume on the other side";
    EXPECT_TRUE(TextOf(all, L"20% 50%"));
    // Each row draws its volume bar in colour 20 and then the bar split by direction. A side
    // without volume draws no rectangle, so the 10.50 row gives two fills and the 10.40 row three.
    std::vector<COLORREF> fills;
    for (const Primitive& p : Only(all, PrimitiveKind::Rectangle)) fills.push_back(p.brush.color);
    EXPECT_EQ(fills, (std::vector<COLORREF>{XGetColor(20), XGetColor(13), XGetColor(20), XGetColor(12), XGetColor(13)}));
}

TEST_F(TickPanes, PriceTableOfAnIndexShowsTurnoverInOneColour) {
    XTickData data = Ticks(kStock, 0);
    xtick_t t;
    // For an index the volume field carries the turnover. It is printed in units of 亿, a hundred
    // million, so 123456792 becomes 1.23亿. The direction is set to show that it no longer splits
    // the bar.
    t.price = 3000, t.volume = 123456792.0f, t.direction = 2;
    data.m_ticks.push_back(t);
    XWTickPrice pane(nullptr);
    pane.ShowAmount(true);
    pane.SetRect(CRect(0, 0, 600, 300));
    pane.SetData(&data);
    const auto all = Paint(pane, canvas->dc);
    EXPECT_TRUE(TextOf(all, L"成交额"));
    EXPECT_FALSE(TextOf(all, L"竞买率"));
    EXPECT_TRUE(TextOf(all, L"1.23亿"));
    for (const Primitive& p : Only(all, PrimitiveKind::Rectangle)) EXPECT_EQ(p.brush.color, XGetColor(20));
}

// When no price has any volume the largest total is 0, so no bar has a length to draw, and the
// percentages have to come out as 0% although their base is zero.
TEST_F(TickPanes, PriceTableWithoutVolumeDrawsOnlyTheDottedFrame) {
    XTickData data = Ticks(kStock, 3);
    for (xtick_t& t : data.m_ticks) t.volume = 0;
    XWTickPrice pane(nullptr);
    pane.SetRect(CRect(0, 0, 600, 300));
    pane.SetData(&data);
    EXPECT_EQ(pane.GetLargestTotal(), 0);
    const auto all = Paint(pane, canvas->dc);
    EXPECT_TRUE(Only(all, PrimitiveKind::Rectangle).empty());
    // The frame's dots in the bar colour, no two side by side as a bar's would be.
    int dots = 0;
    // The frame is looked for in the pixels of the canvas because it is not among the recorded
    // rectangles. A solid bar would put two pixels of colour 20 next to each other in a line,
    // which the dots never do.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 600; ++x)
            if (canvas->dc.GetPixel(x, y) == XGetColor(20)) {
                ++dots;
                ASSERT_NE(canvas->dc.GetPixel(x + 1, y), XGetColor(20)) << x << "," << y;
            }
    EXPECT_GT(dots, 0);
    EXPECT_TRUE(TextOf(all, L"0% 0%"));
}

}  // namespace xw_tick_test
