// A sample window with the library's strips and widgets, as a quote screen uses them: the page
// tabs (overflowing, with their menu button), a skinned tabbed panel, a 3-D pie with its legend,
// bitmap and image buttons, a coloured label, a clock and a ticker. With QEN_CONTROLS_SCREENSHOT
// set to a path the window is saved there as PNG (run it under xvfb-run with
// QT_QPA_PLATFORM=xcb to see it as a screen shows it).
#include "base/clock.h"
#include "controls/bars/tabbed_panel.h"
#include "controls/widgets/bitmap_button.h"
#include "controls/widgets/color_controls.h"
#include "controls/widgets/image_button.h"
#include "controls/widgets/pie_wnd.h"
#include "controls/widgets/roll_subtitles_wnd.h"
#include "controls/widgets/time_wnd.h"
#include "controls/widgets/ui_common.h"
#include "controls/widgets/ui_tab_wnd.h"
#include "platform/winui/resource.h"
#include "tests/controls/bars/tabbed_panel_probe.h"
#include "tests/support/png_writer.h"

#include <cmath>
#include <cstdlib>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kScreen = RGB(24, 24, 28);

uint32_t Argb(COLORREF c, unsigned alpha = 255) {
    return (alpha << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A tab of 40 x 22 per state: rounded top corners (magenta, left out), a light rim and a shade
// from top to bottom; lighter under the mouse, light grey when selected.
COLORREF TabSkin(int x, int y) {
    const int state = std::min(y / 22, 3), row = y % 22;
    const bool corner = row < 3 && (x < 3 - row || x > 36 + row);
    if (corner) return RGB(255, 0, 255);
    if (x == 0 || x == 39 || row == 0) return state >= 2 ? RGB(250, 250, 250) : RGB(130, 130, 140);
    const int top[4] = {84, 104, 226, 240};
    const int v = std::max(0, top[state] - row * 2);
    return RGB(v, v, std::min(255, v + 12));
}

struct SampleWindow : CWnd {
    CUiTabWnd pages;
    ProbePanel panel;
    CSPieWnd pie;
    CSBitmapButton buy, sell;
    CUiImageButton refresh;
    CStaticEx alert;
    CSTimeWnd clock;
    CSRollSubtitlesWnd ticker;
    CFont label_font;

    bool Build(const temp_folder& dir) {
        if (!CreateTop(*this, 40, 40, 640, 400)) return false;
        SetWindowText(L"控件示例");

        // Page tabs, more than fit, with close and menu buttons drawn from two-frame images.
        const std::wstring close = png_writer::write(dir / "close.png", 24, 12, [](int x, int y) {
            const int f = x / 12, cx = x % 12;
            const bool cross = cx >= 2 && cx <= 9 && y >= 2 && y <= 9 && (cx == y || cx == 11 - y || cx == y + 1 || cx == 10 - y);
            return cross ? Argb(f ? RGB(255, 255, 255) : RGB(150, 150, 150)) : 0u;
        });
        const std::wstring menu = png_writer::write(dir / "menu.png", 24, 12, [](int x, int y) {
            const int f = x / 12, cx = x % 12;
            const bool arrow = y >= 4 && y <= 8 && cx >= 2 + (y - 4) && cx <= 9 - (y - 4);
            return arrow ? Argb(f ? RGB(255, 255, 255) : RGB(170, 170, 170)) : 0u;
        });
        if (!pages.Create(this, 101, CRect(0, 0, 640, 26), WS_CHILD | WS_VISIBLE)) return false;
        pages.SetBkColor(RGB(20, 20, 24));
        pages.SetNormalBkColor(RGB(44, 44, 50));
        pages.SetSelBkColor(RGB(120, 24, 24));
        pages.SetBorderColor(RGB(90, 90, 96));
        pages.SetTextColor(RGB(200, 200, 200));
        pages.SetCloseBtnImage(close.c_str());
        pages.SetPopMenuBtnImage(menu.c_str());
        const wchar_t* names[] = {L"自选股", L"沪深A股", L"上证指数", L"深证成指", L"创业板指", L"板块监测",
                                  L"资金流向", L"涨幅排名", L"期货主力", L"港股通", L"新股日历", L"财经资讯"};
        UINT id = 1;
        for (const wchar_t* n : names) {
            pages.AddTab(id, n, id > 1, false, nullptr);
            ++id;
        }
        pages.SetSel(5);

        // The tabbed panel over a chart: skinned tabs, a pop-up button with its mark, arrows.
        if (!panel.Create(CRect(0, 30, 640, 52), this, 102, WS_VISIBLE | TPS_BOLDACTIVE)) return false;
        panel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetUiDefaultFont()->m_hObject), FALSE);
        panel.SetBackgroundColor(kScreen);
        panel.SetActiveTextColor(RGB(20, 20, 20));
        panel.SetActiveTextShadowColor(RGB(240, 240, 240));
        panel.SetInactiveTextColor(RGB(210, 210, 210));
        CBitmap skin, mark, background;
        PaintBitmap(skin, 40, 110, TabSkin);
        panel.SetButtonBitmap(&skin, 6, 6, 0xFF000000);
        PaintBitmap(mark, 7, 4, [](int x, int y) { return x >= y && x <= 6 - y ? RGB(0, 0, 0) : RGB(255, 255, 255); });
        panel.SetPopflagBitmap(&mark, RGB(255, 255, 255));
        PaintBitmap(background, 8, 22, [](int, int y) { return RGB(30 + y, 30 + y, 36 + y); });
        panel.SetTabBkBitmap(&background, 1);
        const wchar_t* periods[] = {L"分时", L"1分钟", L"5分钟", L"15分钟", L"30分钟", L"60分钟", L"日线", L"周线",
                                    L"月线", L"季线", L"年线"};
        UINT pid = 201;
        for (const wchar_t* p : periods) panel.AddButton(pid++, p, -1);
        panel.AddButtonEx(pid++, L"指标", -1, TRUE);
        panel.SetSelectedIndex(6);

        // A 3-D pie with its legend and percentages.
        if (!pie.Create(WS_CHILD | WS_VISIBLE, CRect(10, 60, 330, 330), this, 103)) return false;
        pie.SetBkColor(kScreen);
        pie.SetLabelTextColor(RGB(220, 220, 220));
        pie.SetTitleTextColor(RGB(255, 200, 0));
        pie.SetTitle(L"涨跌分布");
        pie.SetStyleEx(PWS_3D | PWS_RATIOTEXT);
        pie.SetSolidHeight(14);
        pie.AddPieItem(1612, L"上涨", RGB(220, 40, 40), RGB(130, 20, 20));
        pie.AddPieItem(2875, L"下跌", RGB(30, 170, 80), RGB(15, 95, 45));
        pie.AddPieItem(214, L"平盘", RGB(150, 150, 160), RGB(90, 90, 100));
        pie.AddPieItem(96, L"停牌", RGB(60, 110, 220), RGB(30, 60, 130));

        // Buttons: two with bitmaps and captions, one drawn from an image.
        const struct {
            CSBitmapButton& button;
            UINT id;
            const wchar_t* caption;
            COLORREF dot, normal, pressed, hover, text, border;
        } trades[] = {
            {buy, 42001, L"买入", RGB(224, 48, 48), RGB(60, 30, 30), RGB(90, 30, 30), RGB(80, 40, 40),
             RGB(255, 220, 220), RGB(200, 80, 80)},
            {sell, 42002, L"卖出", RGB(48, 176, 80), RGB(30, 60, 40), RGB(30, 90, 50), RGB(40, 80, 50),
             RGB(220, 255, 220), RGB(80, 200, 110)},
        };
        int left = 350;
        for (const auto& t : trades) {
            // A round dot on magenta, which the button leaves out.
            const uint32_t dot = Argb(t.dot);
            const auto round = [dot](int x, int y) {
                const int dx = x - 8, dy = y - 8;
                return dx * dx + dy * dy <= 36 ? dot : 0xFFFF00FFu;
            };
            RegisterBitmapResource(t.id, png_writer::write(dir / (std::to_string(t.id) + ".png"), 16, 16, round));
            if (!t.button.Create(t.caption, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(left, 70, left + 100, 96), this,
                                 t.id - 41900))
                return false;
            t.button.LoadBitmaps(t.id);
            t.button.SetTextPosition(TEXT_POSITION_RIGHT);
            t.button.SetBkColor(t.normal, t.pressed, t.hover);
            t.button.SetTextColor(t.text);
            t.button.SetBorderColor(t.border);
            left += 110;
        }
        // A ring on the screen's colour, its edges blended by their alpha, as large as the button.
        const std::wstring ring = png_writer::write(dir / "ring.png", 26, 26, [](int x, int y) {
            const double d = std::hypot(x - 12.5, y - 12.5);
            const double edge = std::clamp(1.0 - std::abs(d - 9) / 3, 0.0, 1.0);
            const auto mix = [edge](int a, int b) { return static_cast<int>(a * edge + b * (1 - edge)); };
            return Argb(RGB(mix(90, 24), mix(170, 24), mix(255, 28)));
        });
        if (!refresh.Create(106, CRect(572, 70, 598, 96), this)) return false;
        refresh.SetImage(ring.c_str(), nullptr, nullptr, nullptr, true);
        refresh.SetTip(L"刷新");

        // A coloured label and the clock.
        const CRect alert_rect(350, 110, 630, 132);
        if (!alert.Create(L"价格预警: 600000 璞岑银行 突破 8.50", WS_CHILD | WS_VISIBLE | SS_LEFT, alert_rect, this, 107))
            return false;
        alert.SetBkColor(RGB(0, 0, 128));
        alert.SetForeColor(RGB(255, 255, 255));
        alert.SetTextFont(100, L"宋体");
        if (!clock.Create(WS_CHILD | WS_VISIBLE, CRect(540, 300, 630, 324), this, 108)) return false;
        clock.SetBkColor(RGB(0, 0, 0));
        clock.SetTextColor(RGB(255, 255, 0));
        label_font.CreatePointFont(120, L"Arial");
        clock.SetFont(&label_font);

        // The ticker along the bottom, with coloured parts.
        if (!ticker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 370, 640, 394), this, 109)) return false;
        ticker.SetBkColor(RGB(12, 12, 16));
        ticker.SetStyleEx(1);
        ticker.SetBorderColor(RGB(70, 70, 80));
        ticker.SetSpace(0, 2, 0, 2);
        ticker.SetFont(GetUiDefaultFont());
        const struct {
            const wchar_t* text;
            int name_len, change_from, change_len;
            COLORREF change;
        } quotes[] = {{L"上证指数 3052.18 +0.52%", 4, 13, 6, RGB(255, 60, 60)},
                      {L"深证成指 9621.40 -0.31%", 4, 13, 6, RGB(40, 200, 90)},
                      {L"创业板指 1893.77 +1.06%", 4, 13, 6, RGB(255, 60, 60)}};
        int item_id = 1;
        for (const auto& q : quotes) {
            auto* item = new CSTextSubtitlesItem(q.text, RGB(220, 220, 220), RGB(255, 255, 255), item_id++);
            item->SetTextColor(0, q.name_len, RGB(255, 200, 0), RGB(255, 230, 120));
            item->SetTextColor(q.change_from, q.change_len, q.change, q.change);
            ticker.AddItem(item);
        }
        return true;
    }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, kScreen);
        return TRUE;
    }
};

TEST(ControlsSample, AWindowOfStripsAndWidgetsShows) {
    EnsureApplication();
    qen::manual_clock time;
    time.set_local(2024, 5, 20, 9, 35, 42);
    qen::scoped_clock installed(time);
    temp_folder dir;
    SampleWindow w;
    ASSERT_TRUE(w.Build(dir));
    // Scroll the ticker far enough for its first two items to be in view.
    for (int i = 0; i < 120; ++i) w.ticker.SendMessage(WM_TIMER, 1);
    Pump(100);
    EXPECT_EQ(w.pages.GetTabCount(), 12);
    EXPECT_EQ(w.pages.GetSel(), 5);
    EXPECT_EQ(w.panel.GetSelectedCmdId(), 207u);
    EXPECT_EQ(w.pie.GetPieItemCount(), 4);
    EXPECT_EQ(BackingPixel(&w.alert, 276, 20), RGB(0, 0, 128));
    if (const char* path = std::getenv("QEN_CONTROLS_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(&w, path));
    }
    w.DestroyWindow();
    Pump();
}
}  // namespace
