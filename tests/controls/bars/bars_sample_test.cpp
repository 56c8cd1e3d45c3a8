// A terminal's main frame built from the bars: the main tool bar with a background and extra
// buttons, a widget bar docked on the right, and a bar hidden on the left with its pop-out open.
// With QEN_BARS_SCREENSHOT set to a path, the frame is saved there as PNG.
#include "bars_fixture.h"

#include "controls/bars/main_tool_bar.h"
#include "platform/winui/imagelist.h"

#include <algorithm>
#include <cstdlib>

using namespace qen::winui::testing;
using namespace bars_test;

namespace {
// AddBar numbers its bars upward from offset 0x60, so 0x70 leaves room for sixteen of them before
// the ids would collide.
constexpr UINT kToolBarId = AFX_IDW_CONTROLBAR_FIRST + 0x70;
constexpr UINT kDay = 32801, kWeek = 32802, kMonth = 32803, kF10 = 32804, kNews = 32811, kTrade = 32812, kQuit = 32813;

// A bitmap drawn by `paint` on a memory DC.
template <class Paint>
void MakeBitmap(CBitmap& bitmap, int w, int h, Paint&& paint) {
    // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC holds
    // a one-pixel monochrome bitmap, and a bitmap made from it would have no colours.
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    CBitmap* old = dc.SelectObject(&bitmap);
    paint(dc);
    // The picture must leave the DC before it is used elsewhere, because a bitmap can be selected
    // into just one DC at a time.
    dc.SelectObject(old);
}

// Candles on black, as the chart views draw them.
class ChartPane : public Pane {
protected:
    void OnPaint() override {
        // CPaintDC also validates the update region; without it Windows would keep sending
        // WM_PAINT.
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(0, 0, 0));
        CPen grid(PS_DOT, 1, RGB(120, 0, 0));
        CPen* old = dc.SelectObject(&grid);
        for (int y = r.top + 40; y < r.bottom; y += 50) dc.MoveTo(r.left, y), dc.LineTo(r.right, y);
        dc.SelectObject(old);
        for (int i = 0; i < 24; ++i) {
            // Made-up prices that repeat on every run, with y growing downwards. For i = 2, open
            // is 160 + 74 = 234 and close is 160 + 106 % 90 = 176, so the close lies higher on the
            // screen and the candle is a red outline. For i = 0 both are 160, which gives a filled
            // green body one pixel high.
            const int x = 180 + i * 16, open = 160 + (i * 37) % 90, close = 160 + (i * 53) % 90;
            const COLORREF c = close < open ? RGB(255, 60, 60) : RGB(0, 200, 100);
            CPen pen(PS_SOLID, 1, c);
            CPen* was = dc.SelectObject(&pen);
            // The wick runs through the middle column of the nine-pixel body and sticks out about
            // 14 pixels at both ends.
            dc.MoveTo(x + 4, std::min(open, close) - 14);
            dc.LineTo(x + 4, std::max(open, close) + 14);
            // The pen is put back before `pen` goes out of scope, since a GDI object must not be
            // deleted while it is selected.
            dc.SelectObject(was);
            CRect body(x, std::min(open, close), x + 9, std::max(open, close) + 1);
            CBrush outline(c);
            if (close < open) dc.FrameRect(&body, &outline);
            else dc.FillSolidRect(&body, c);
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 0));
        dc.TextOut(180, 8, L"600000 璞岑银行  日线");
    }
};

class BarsSampleTest : public BarsTest {
protected:
    CSMainToolBar* tools = nullptr;
    CBitmap background, buttons;
    CImageList icons;
    HICON block_icon = nullptr;
    std::unique_ptr<CListBox> blocks;

    // Replaces the fixture's own TearDown, so it has to call Close itself. The order matters:
    // Close destroys the frame with its child windows and the bars first, and only then are the
    // tool bar object and the icon shown by a bar released. If Build stopped early, `tools` is
    // still null and the delete does nothing.
    void TearDown() override {
        Close();
        delete tools;
        if (block_icon) DestroyIcon(block_icon);
        blocks.reset();
        GuiTest::TearDown();
    }

    // Does the work of Open by hand, because the pane is a ChartPane and the tool bar is created
    // before docking is enabled.
    void Build() {
        frame = new BarsFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"行情终端", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 560)));
        frame->pane = new ChartPane;
        ASSERT_TRUE(frame->pane->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));

        // The main tool bar: a dark gradient, five image buttons and three caption buttons.
        tools = new CSMainToolBar;
        ASSERT_TRUE(tools->Create(frame, kToolBarId));
        const UINT ids[] = {kDay, kWeek, kMonth, ID_SEPARATOR, kF10};
        ASSERT_TRUE(tools->InitToolButtons(ids, 5));
        const COLORREF faces[] = {RGB(230, 80, 60), RGB(240, 180, 40), RGB(80, 190, 90), RGB(70, 140, 230)};
        // Four cells of 20 pixels side by side. Each face starts 3 pixels into its cell and is 14
        // wide, which leaves 3 pixels on the right as well.
        MakeBitmap(buttons, 4 * 20, 18, [&](CDC& dc) {
            dc.FillSolidRect(0, 0, 80, 18, RGB(255, 0, 255));
            for (int i = 0; i < 4; ++i) {
                dc.FillSolidRect(i * 20 + 3, 3, 14, 12, faces[i]);
                dc.Draw3dRect(i * 20 + 3, 3, 14, 12, RGB(255, 255, 255), RGB(40, 40, 40));
            }
        });
        ASSERT_TRUE(tools->SetButtonImages(&buttons, nullptr, 4));
        // The separator takes a place among the ids but has no picture: F10 is at index 4 in
        // `ids`, yet its image is number 3.
        tools->SetButtonImageIndex(kF10, 3);
        MakeBitmap(background, 240, 34, [](CDC& dc) {
            // One-pixel columns form the gradient, from RGB(20, 40, 90) at the left to RGB(79, 87,
            // 169) at x = 239.
            for (int x = 0; x < 240; ++x) dc.FillSolidRect(x, 0, 1, 34, RGB(20 + x / 4, 40 + x / 5, 90 + x / 3));
        });
        ASSERT_TRUE(tools->SetBkBitmap(&background, CSMainToolBar::kBackBothEnds));
        for (auto [id, caption] : {std::pair<UINT, LPCTSTR>{kNews, L"资讯"}, {kTrade, L"委托"}, {kQuit, L"退出"}})
            ASSERT_TRUE(tools->AddExtraButton(id, caption, L""));
        tools->SetExtraBarParam(TRUE, 12, 6);
        tools->SetButtonChecked(kDay, TRUE);
        tools->SetButtonChecked(kTrade, TRUE);

        frame->SetBarColors(RGB(214, 219, 228), RGB(228, 232, 238), RGB(255, 247, 226));
        frame->Dockable(CBRS_ALIGN_ANY);
        frame->RecalcLayout();
        Pump();
    }
};

TEST_F(BarsSampleTest, AMainFrameWithDockedAndHiddenBarsAndTheMainToolBar) {
    Build();
    CSWidgetBar* watch = AddBar(L"自选股", AFX_IDW_DOCKBAR_RIGHT, 180);
    CSWidgetBar* sectors = AddBar(L"板块", AFX_IDW_DOCKBAR_LEFT, 170);
    ASSERT_TRUE(watch && sectors);
    // Pages are stored in the order of the AddBar calls, so index 0 is the watch list's edit and
    // index 1 the sectors' edit.
    pages[0]->SetWindowText(L"600000 璞岑银行   12.35\r\n600036 茗棠银行   35.12\r\n"
                            L"000001 珀岚银行   10.88\r\n000002 沃蓁A      7.45");
    pages[1]->SetWindowText(L"银行\r\n证券\r\n保险\r\n房地产\r\n半导体\r\n新能源车");
    icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    CBitmap icon_picture;
    MakeBitmap(icon_picture, 16, 16, [](CDC& dc) {
        dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 255));
        dc.FillSolidRect(2, 2, 12, 12, RGB(220, 60, 40));
    });
    // Pixels in the magenta given here become the mask, so the icon is a red square with a
    // transparent rim. The list was created with ILC_MASK for that.
    icons.Add(&icon_picture, RGB(255, 0, 255));
    // ExtractIcon makes a new icon that belongs to the caller; TearDown destroys it after the bars
    // are gone.
    block_icon = icons.ExtractIcon(0);
    sectors->SetHideIcon(block_icon);

    ClickCaptionButton(sectors, sectors->GetPinButton());
    CSAutoHideBar* hide = frame->HideBar(kHideLeft);
    ASSERT_EQ(hide->GetItemCount(), 1);
    Pump();
    MouseMove(hide, hide->GetItem(0)->GetPage(0)->m_rect.CenterPoint());
    Pump(50);
    CSAutoHideFloatWnd* pop = hide->GetItem(0)->m_pFloatWnd;
    ASSERT_TRUE(pop && pop->IsWindowVisible());
    // The hidden bar's edit now lives in the pop-out.
    EXPECT_EQ(pages[1]->GetParent(), pop);

    // The tool bar spans the top, the strip and the docked bar take their edges.
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(frame, tools).top, 0);
    EXPECT_EQ(InFrame(frame, tools).Width(), client.Width());
    EXPECT_EQ(InFrame(frame, hide).left, 0);
    // The strip starts below the tool bar, which keeps the full width of the frame.
    EXPECT_EQ(InFrame(frame, hide).top, InFrame(frame, tools).bottom);
    EXPECT_EQ(InFrame(frame, watch).right, client.right);
    EXPECT_EQ(InFrame(frame, frame->pane).left, 22);

    // Without the variable the test ends with the layout checks and writes no file.
    if (const char* path = std::getenv("QEN_BARS_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(frame, path));
    }
}
}  // namespace
