// The ticker line of the information bar: each index's values stand at their places and are
// drawn whole, also a five-digit index with an amount of thousands of 亿, and a price counts as
// given when it rounds to something at the digits shown.
#include "app/charts/chart_fonts.h"
#include "app/config/color_scheme.h"
#include "app/pages/info_control_bar.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/app/pages/row_canvas.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/record_builder.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qen::winui::testing;

namespace {

ColorScheme& Scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

constexpr COLORREF kBack = RGB(10, 10, 40);    // slot 111, the ticker line
constexpr COLORREF kRise = RGB(250, 0, 0);     // slot 12
constexpr COLORREF kFall = RGB(0, 250, 0);     // slot 13
constexpr COLORREF kFlat = RGB(250, 250, 250); // slot 14
constexpr COLORREF kName = RGB(0, 0, 250);     // slot 113
constexpr COLORREF kAmount = RGB(250, 250, 0); // slot 114
constexpr int kHeight = 26;                    // one line: the bar in mode 2
const symbol_info kIndex{1, "399001"};         // the second ticker

class InfoBarTicker : public GuiTest {
protected:
    void SetUp() override
    {
        for (const auto& [slot, color] : {std::pair{111u, kBack}, {12u, kRise}, {13u, kFall}, {14u, kFlat},
                                          {113u, kName}, {114u, kAmount}}) {
            m_saved.emplace_back(slot, Scheme().GetColor(slot));
            Scheme().SetColor(slot, color);
        }
        quote_fixture::write_installation(m_quotes.path(), quote_fixture::three_markets());
        ASSERT_TRUE(QuoApi::Initialize(m_quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1400, 200)));
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        Close();
        if (m_frame) m_frame->DestroyWindow();
        QuoApi::Uninitialize();
        for (const auto& [slot, color] : m_saved) Scheme().SetColor(slot, color);
        GuiTest::TearDown();
    }

    // The index's snapshot as the server answers it.
    void Quote(float previous, float last, double amount)
    {
        act_memory_response_pkt2 answer;
        answer.sym = kIndex;
        dm_rec_info fields;
        fields.append({101, 102, 229, 106, 214});
        answer.rs = quote_server::blank_records(fields, 1);
        quote_server::put_time(answer.rs, 0, 101, qen::xtime(100000u));
        quote_server::put_date(answer.rs, 0, 102, qen::xdate(20240315));
        quote_server::put_number(answer.rs, 0, 229, last);
        quote_server::put_number(answer.rs, 0, 106, previous);
        quote_server::put_number(answer.rs, 0, 214, amount);
        ASSERT_EQ(dmc_QM::get_mutable_instance().recv_active_memory_recovery(answer), 0);
    }

    // The bar made after the quote (its records are filled when it is made), painted.
    void Paint()
    {
        Close();
        m_bar = std::make_unique<CInfoControlBar>();
        m_bar->SetMode(2);
        ASSERT_TRUE(m_bar->Create(L"info", m_frame, 0xE801, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
        m_bar->MoveWindow(0, 0, 1400, m_bar->GetBarHeight());
        Pump();
        m_bar->Invalidate(FALSE);
        m_bar->UpdateWindow();
        ASSERT_EQ(m_bar->GetBarHeight(), kHeight);
    }

    void Close()
    {
        if (m_bar && m_bar->GetSafeHwnd()) m_bar->DestroyWindow();
        m_bar.reset();
    }

    // Where a text drawn whole in the bar's font and the colour stands in the index's ticker:
    // the x (from the ticker's left) at which it was drawn, or -1 when no part of the ticker
    // shows it whole. Anti-aliased edges blend with the same background in both.
    int Find(const CString& text, COLORREF color)
    {
        const Pixels alone = Alone(text, color);
        const CRect ticker = m_bar->GetTickerRect(1);
        CClientDC dc(m_bar.get());
        Pixels strip(ticker.Width(), std::vector<COLORREF>(kHeight));
        for (int x = 0; x < ticker.Width(); ++x)
            for (int y = 0; y < kHeight; ++y) strip[x][y] = dc.GetPixel(ticker.left + x, ticker.top + y);
        const int first = FirstInk(alone), last = LastInk(alone);
        if (first < 0) return -1;
        for (int x = 0; x + (last - first) < ticker.Width(); ++x)
            if (std::equal(alone.begin() + first, alone.begin() + last + 1, strip.begin() + x))
                return x - first + kMargin;
        return -1;
    }
    // The width the text takes in the bar's font.
    static int Width(const CString& text)
    {
        RowCanvas canvas(1, 1, kBack);
        CFont* old = canvas.dc()->SelectObject(XGetFont(16));
        const int width = canvas.dc()->GetTextExtent(text).cx;
        canvas.dc()->SelectObject(old);
        return width;
    }

    std::unique_ptr<CInfoControlBar> m_bar;
    CFrameWnd* m_frame = nullptr;

private:
    using Pixels = std::vector<std::vector<COLORREF>>;  // columns of pixels
    static constexpr int kMargin = 8;

    // The text drawn alone, whole, kMargin pixels from the left of a canvas of the ticker's
    // background.
    static Pixels Alone(const CString& text, COLORREF color)
    {
        const int width = Width(text) + 2 * kMargin;
        RowCanvas canvas(width, kHeight, kBack);
        CFont* old = canvas.dc()->SelectObject(XGetFont(16));
        canvas.dc()->SetBkMode(TRANSPARENT);
        canvas.dc()->SetTextColor(color);
        CRect area(kMargin, 0, width, kHeight);
        canvas.dc()->DrawText(text, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        canvas.dc()->SelectObject(old);
        Pixels columns(width, std::vector<COLORREF>(kHeight));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < kHeight; ++y) columns[x][y] = canvas.at(x, y);
        return columns;
    }
    static bool Inked(const std::vector<COLORREF>& column)
    {
        return std::any_of(column.begin(), column.end(), [](COLORREF c) { return c != kBack; });
    }
    static int FirstInk(const Pixels& p)
    {
        for (size_t x = 0; x < p.size(); ++x)
            if (Inked(p[x])) return static_cast<int>(x);
        return -1;
    }
    static int LastInk(const Pixels& p)
    {
        for (size_t x = p.size(); x-- > 0;)
            if (Inked(p[x])) return static_cast<int>(x);
        return -1;
    }

    temp_folder m_quotes;
    std::vector<std::pair<unsigned, COLORREF>> m_saved;
};

TEST_F(InfoBarTicker, ValuesThatFitStandAtTheirPlaces)
{
    ASSERT_NO_FATAL_FAILURE(Quote(1000.0f, 1010.5f, 12e8));
    ASSERT_NO_FATAL_FAILURE(Paint());
    EXPECT_EQ(Find(L"深证", kName), 0);
    EXPECT_EQ(Find(L"1010.50", kRise), 28);
    EXPECT_EQ(Find(L"10.50", kRise), 88);
    EXPECT_EQ(Find(L"1.05%", kRise), 141);
    EXPECT_EQ(Find(L"12亿", kAmount), 194);
}

TEST_F(InfoBarTicker, AFiveDigitIndexAndAnAmountOfThousandsAreDrawnWhole)
{
    const struct {
        float previous, last;
        double amount;
        const wchar_t* texts[3];
        COLORREF color;
        const wchar_t* amount_text;
    } cases[] = {
        {10234.56f, 10345.67f, 4.56e11, {L"10345.67", L"111.11", L"1.09%"}, kRise, L"4560亿"},
        {15012.34f, 14812.34f, 9.87e11, {L"14812.34", L"-200.00", L"-1.33%"}, kFall, L"9870亿"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_NO_FATAL_FAILURE(Quote(c.previous, c.last, c.amount));
        ASSERT_NO_FATAL_FAILURE(Paint());
        // Left to right, each whole, none on another, all within the ticker.
        int end = 24;
        for (const auto& [text, color] : {std::pair{c.texts[0], c.color}, {c.texts[1], c.color}, {c.texts[2], c.color},
                                          {c.amount_text, kAmount}}) {
            const int at = Find(text, color);
            ASSERT_GE(at, end) << XStr::GBK2UTF8(XStr::UNC2ASC(text));
            end = at + Width(text);
        }
        EXPECT_LE(end, 230);
    }
}

TEST_F(InfoBarTicker, APriceCountsWhenItRoundsToSomethingAtTheShownDigits)
{
    // 0.005 as a 32-bit float is a hair below 0.005: at float precision it still rounds to 0.01.
    const struct {
        float previous, last;
        COLORREF color;
        const wchar_t* amount;
    } cases[] = {{0.004f, 0.005f, kRise, L"1亿"}, {0.006f, 0.005f, kFall, L"1亿"}, {0.003f, 0.004f, kFlat, L"0亿"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_NO_FATAL_FAILURE(Quote(c.previous, c.last, 1e8));
        ASSERT_NO_FATAL_FAILURE(Paint());
        EXPECT_EQ(Find(L"0.00", c.color), 28) << "the price in its colour";
        EXPECT_EQ(Find(c.amount, kAmount), 194) << "an amount only for a price that counts";
    }
}

}  // namespace
