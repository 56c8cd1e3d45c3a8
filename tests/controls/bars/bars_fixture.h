// A frame that hides its bars at its edges, with a pane for the rest, and the fixture that
// builds one with widget bars hosting edits.
#pragma once

#include "controls/bars/auto_hide_bar.h"
#include "controls/bars/auto_hide_float_wnd.h"
#include "controls/bars/auto_hide_frame.h"
#include "controls/bars/widget_bar.h"
#include "platform/winui/stdctrls.h"
#include "tests/platform/winui/gui_fixture.h"

#include <memory>
#include <vector>

namespace bars_test {

constexpr UINT kHideTop = 0xE82B, kHideBottom = 0xE82C, kHideLeft = 0xE82D, kHideRight = 0xE82E;
constexpr UINT kFirstBarId = AFX_IDW_CONTROLBAR_FIRST + 0x60;

// What the bars leave of the frame: painted plain, it shows where the room went.
class Pane : public CWnd {
public:
    COLORREF color = RGB(250, 250, 250);

protected:
    void PostNcDestroy() override { delete this; }
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, color);
        return TRUE;
    }
};

class BarsFrame : public CSAutoHideBarFrameWnd {
public:
    Pane* pane = nullptr;

    void SetBarColors(COLORREF dock, COLORREF hide, COLORREF item) {
        m_clrDockBar = dock, m_clrAutoHideBar = hide, m_clrAutoHideItem = item;
    }
    void Dockable(DWORD style) { EnableDocking(style); }
    CSAutoHideBar* HideBar(UINT id) { return dynamic_cast<CSAutoHideBar*>(GetDlgItem(static_cast<int>(id))); }
};

// A window's rectangle in the frame's client coordinates.
inline CRect InFrame(CWnd* frame, CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
}

// A point in a window's own window coordinates (where caption buttons live) as client coordinates.
inline CPoint WindowToClient(CWnd* w, CPoint p) {
    CRect window;
    w->GetWindowRect(&window);
    CPoint origin(0, 0);
    w->ClientToScreen(&origin);
    return CPoint(p.x + window.left - origin.x, p.y + window.top - origin.y);
}

class BarsTest : public GuiTest {
protected:
    BarsFrame* frame = nullptr;
    std::vector<std::unique_ptr<CSWidgetBar>> bars;
    std::vector<std::unique_ptr<CEdit>> pages;
    std::vector<std::unique_ptr<CSStudBar>> other_bars;  // bars without pages of the fixture's

    // A frame at `where` (screen) that docks and hides bars along `edges`.
    void Open(DWORD edges, CRect where = CRect(40, 40, 680, 500), DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        frame = new BarsFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"行情终端", style, where));
        frame->pane = new Pane;
        ASSERT_TRUE(frame->pane->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
        frame->Dockable(edges);
        frame->RecalcLayout();
        qen::winui::testing::Pump();
    }

    // A widget bar with an edit, docked in `dock_bar_id`, `breadth` pixels across.
    CSWidgetBar* AddBar(LPCTSTR title, UINT dock_bar_id, int breadth = 160) {
        auto bar = std::make_unique<CSWidgetBar>();
        const UINT id = kFirstBarId + static_cast<UINT>(bars.size());
        if (!bar->Create(title, frame, CSize(breadth, breadth), id)) return nullptr;
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), dock_bar_id);
        auto edit = std::make_unique<CEdit>();
        edit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), frame, 100 + static_cast<UINT>(bars.size()));
        edit->SetWindowText(L"600000 璞岑银行\r\n600036 茗棠银行");
        bar->AppendWnd(edit.get());
        pages.push_back(std::move(edit));
        bars.push_back(std::move(bar));
        frame->RecalcLayout();
        qen::winui::testing::Pump();
        return bars.back().get();
    }

    // A bar of class `Bar` without a page, docked in `dock_bar_id`.
    template <class Bar>
    Bar* AddStudBar(LPCTSTR title, UINT dock_bar_id, int breadth = 150) {
        auto bar = std::make_unique<Bar>();
        const UINT id = kFirstBarId + 0x40 + static_cast<UINT>(other_bars.size());
        if (!bar->Create(title, frame, CSize(breadth, breadth), id)) return nullptr;
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar.get(), dock_bar_id);
        Bar* made = bar.get();
        other_bars.push_back(std::move(bar));
        qen::winui::testing::Pump();
        return made;
    }

    // Clicks a docked bar's caption button (its rectangle is in the bar's window coordinates).
    void ClickCaptionButton(CWnd* owner, const CSDrawButton* button) {
        qen::winui::testing::Click(owner, WindowToClient(owner, button->GetRect().CenterPoint()));
        qen::winui::testing::Pump();
    }

    // Destroys the frame (which deletes itself) and the bars and pages it held.
    void Close() {
        qen::winui::testing::ResetHooks();
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        frame = nullptr;
        qen::winui::testing::Pump();
        pages.clear();
        bars.clear();
        other_bars.clear();
    }

    void TearDown() override {
        Close();
        GuiTest::TearDown();
    }
};

}  // namespace bars_test
