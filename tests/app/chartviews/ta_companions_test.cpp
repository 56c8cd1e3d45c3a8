// The K-line view's companion windows: the data window that follows the cross-hair and the
// floating tip over a bar, created, fed and painted as the view does.
#include "app/chartviews/ta_data_dlg.h"
#include "app/chartviews/ta_float_dlg.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/testing.h"
#include "tests/app/chartviews/ta_dlg_bars.h"

#include <gtest/gtest.h>

using namespace qen::winui::testing;
using namespace ta_dlg_test;

namespace {

// Each test gets its own parent window; both companions are created on it, and the data window's
// place is worked out from its client area.
class TACompanionsTest : public ::testing::Test {
protected:
    CWnd view;

    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        // The borderless popup starts away from the screen origin, so client and screen
        // coordinates differ: client point (40, 60) lies at (160, 140) on the screen.
        ASSERT_TRUE(view.CreateEx(0, nullptr, L"view", WS_POPUP | WS_VISIBLE, 120, 80, 600, 400, nullptr, nullptr));
    }
    void TearDown() override
    {
        view.DestroyWindow();
        Pump();
    }
    // Measures with the program font the companions draw in, so the expected sizes hold at any
    // screen scaling. The previous font is selected back before the DC is released.
    static CSize TextSize(CWnd& wnd, int font, const wchar_t* text)
    {
        CClientDC dc(&wnd);
        CFont* old = dc.SelectObject(XGetFont(font));
        const CSize size = dc.GetTextExtent(CString(text));
        dc.SelectObject(old);
        return size;
    }
};

boost::shared_ptr<XTAData> Bars(unsigned market)
{
    return MakeBars({{20240104, 0, 9.8, 10.1, 9.7, 10.0, 10000, 1.0e7, 300, 9.95},
                     {20240105, 0, 10.1, 10.5, 9.9, 10.2, 12000, 1.2e8, 500, 10.15}},
                    market);
}

TEST_F(TACompanionsTest, DataWindowSitsAtThePaneCornerSizedByItsFont)
{
    CTADataDlg dlg(&view);
    TADataRecord record;
    ASSERT_TRUE(TAFillDataRecord(*Bars(1), 1, record));
    record.title = L"璞岑银行";
    record.left = 40;
    record.top = 60;
    // The record goes in before the window is created, because the frame is compared with its left
    // and top straight afterwards.
    dlg.SetRecord(record);
    ASSERT_TRUE(dlg.CreateWindowed());

    CPoint corner(40, 60);
    view.ClientToScreen(&corner);
    CRect frame;
    dlg.GetWindowRect(&frame);
    const CSize text = TextSize(dlg, 1, L"时间时时99/99/99/五 99:99");
    EXPECT_EQ(frame.TopLeft(), corner);
    EXPECT_EQ(frame.Width(), text.cx + 4);
    // The height is only bounded from below, while the width must match exactly.
    EXPECT_GE(frame.Height(), 12 * text.cy + 28);

    // The caption follows the record at each paint; the background is never erased apart.
    dlg.ShowWindow(SW_SHOWNOACTIVATE);
    dlg.RedrawIfVisible();
    Pump();
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"璞岑银行"));
    EXPECT_NE(dlg.SendMessage(WM_ERASEBKGND, 0, 0), 0);
    EXPECT_EQ(BackingPixel(&dlg, 1, 1), XGetColor(1));
    SaveShot(&dlg, "kline-data-window");

    // A new title stays through the next paint.
    dlg.SetTitle(L"沃蓁A");
    // The caption comes from the record at each paint, so a title set on the window alone would be
    // overwritten here.
    dlg.Redraw();
    Pump();
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"沃蓁A"));
}

TEST_F(TACompanionsTest, TipReadsTheDataObjectTheViewHandsIt)
{
    auto ordinary = Bars(1);
    CTAFloatDlg tip(ordinary, &view);
    ASSERT_TRUE(tip.CreateWindowed());
    const CSize text = TextSize(tip, 1, L"99/99/99/五 10:00");
    CRect frame, client;
    tip.GetWindowRect(&frame);
    tip.GetClientRect(&client);
    EXPECT_EQ(frame.Width(), text.cx + 4);
    // Ten rows of text height plus 2, and 2 more: at a text height of 16 that is 10 * 18 + 2 =
    // 182. The rows are the date line and the nine values of TAFloatTipRows.
    EXPECT_EQ(frame.Height(), 10 * text.cy + 22);

    // The view replaced its data object (a settlement-market symbol): the tip follows it.
    auto replaced = Bars(5);
    tip.SetBar(1, replaced);
    EXPECT_EQ(tip.GetData(), replaced);
    EXPECT_EQ(tip.GetBar(), 1);
    tip.SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tip.ShowWindow(SW_SHOWNOACTIVATE);
    tip.Invalidate(FALSE);
    Pump();
    const int row = TextSize(tip, 1, L"字").cy + 2;
    // Half a row down lies inside the first row, whose background differs from that of the rows at
    // the bottom.
    EXPECT_EQ(BackingPixel(&tip, 1, row / 2), XGetColor(110));
    EXPECT_EQ(BackingPixel(&tip, 1, client.bottom - 2), XGetColor(108));
    EXPECT_NE(tip.SendMessage(WM_ERASEBKGND, 0, 0), 0);
    SaveShot(&tip, "kline-float-tip");
}

}  // namespace
