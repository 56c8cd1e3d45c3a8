#include "frame_sample.h"
#include "gui_fixture.h"

#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

#include <cstdlib>

using namespace qen::winui::testing;
using namespace frame_sample;

namespace {
// A window's rectangle in its frame's client coordinates.
CRect InFrame(CWnd* frame, CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
}

class FrameTest : public GuiTest {
protected:
    SampleFrame* frame = nullptr;

    void SetUp() override {
        frame = CreateSampleFrame(CRect(30, 30, 670, 510));
        ASSERT_NE(frame, nullptr);
        Pump();
    }
    void TearDown() override {
        ResetHooks();
        if (frame && frame->m_hWnd) frame->DestroyWindow();  // the frame deletes itself
        GuiTest::TearDown();
    }
    CView* View() const { return frame->GetActiveView(); }

    // The view fills what the bars leave: right of the left bar, above the bottom one, below the
    // tool bar, to the right edge of the client area.
    void ExpectViewFillsTheRest() {
        CRect client;
        frame->GetClientRect(&client);
        const CRect view = InFrame(frame, View()), left = InFrame(frame, frame->left), bottom = InFrame(frame, frame->bottom),
                    tools = InFrame(frame, &frame->toolbar);
        EXPECT_EQ(left.Width(), kLeftWidth);
        EXPECT_EQ(bottom.Height(), kBottomHeight);
        EXPECT_EQ(view.left, left.right);
        EXPECT_EQ(view.right, client.right);
        EXPECT_EQ(view.top, tools.bottom);
        EXPECT_EQ(view.bottom, bottom.top);
        EXPECT_EQ(bottom.bottom, client.bottom);
        EXPECT_EQ(bottom.left, client.left) << "the bottom bar spans the whole width";
        EXPECT_EQ(left.top, tools.bottom);
        EXPECT_EQ(left.bottom, bottom.top);
    }
};

TEST_F(FrameTest, TheViewGetsWhatTheDockedBarsLeaveAndFollowsResizing) {
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(View()->IsKindOf(RUNTIME_CLASS(ChartView)));
    ExpectViewFillsTheRest();
    CRect before;
    View()->GetClientRect(&before);

    frame->SetWindowPos(nullptr, 0, 0, 760, 560, SWP_NOZORDER);
    Pump();
    ExpectViewFillsTheRest();
    CRect after;
    View()->GetClientRect(&after);
    EXPECT_EQ(after.Width() - before.Width(), 760 - 640);
    EXPECT_EQ(after.Height() - before.Height(), 560 - 480);

    // A hidden bar gives its room back.
    frame->ShowControlBar(frame->bottom, FALSE, FALSE);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(frame, View()).bottom, client.bottom);
}

TEST_F(FrameTest, ABarFloatsInAMiniFrameAndDocksBack) {
    frame->FloatControlBar(frame->left, CPoint(700, 200));
    Pump();
    EXPECT_TRUE(frame->left->IsFloating());
    CFrameWnd* mini = frame->left->GetParentFrame();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_EQ(frame->left->GetDockingFrame(), mini);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(frame, View()).left, client.left) << "the view takes the floating bar's room";

    frame->DockControlBar(frame->left, AFX_IDW_DOCKBAR_LEFT);
    Pump();
    EXPECT_FALSE(frame->left->IsFloating());
    EXPECT_EQ(frame->left->GetParentFrame(), frame);
    ExpectViewFillsTheRest();
}

TEST_F(FrameTest, ToolBarButtonsFollowTheUpdateHandlersAndSendTheirCommands) {
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    CToolBarCtrl& bar = frame->toolbar.GetToolBarCtrl();
    EXPECT_TRUE(bar.IsButtonEnabled(kOpen));
    EXPECT_FALSE(bar.IsButtonEnabled(kLocked)) << "a command nobody handles is greyed";
    EXPECT_TRUE(bar.IsButtonChecked(kDayChart));
    EXPECT_FALSE(bar.IsButtonChecked(kWeekChart));

    CRect r;
    ASSERT_TRUE(bar.GetRect(kWeekChart, &r));
    Click(&frame->toolbar, r.CenterPoint());
    ASSERT_TRUE(bar.GetRect(kLocked, &r));
    Click(&frame->toolbar, r.CenterPoint());
    Pump();
    EXPECT_EQ(frame->commands, (std::vector<UINT>{kWeekChart}));
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_TRUE(bar.IsButtonChecked(kWeekChart));
    EXPECT_FALSE(bar.IsButtonChecked(kDayChart));

    // The tooltip's text is the second part of the command's string.
    const HWND tips = bar.GetToolTipsHandle();
    ASSERT_NE(tips, nullptr);
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = frame->toolbar.m_hWnd;
    ti.uId = kOpen;
    TCHAR text[80] = {};
    ti.lpszText = text;
    ::SendMessage(tips, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, L"打开");
}

TEST_F(FrameTest, ASampleFrameWithItsMenuBarBarsAndADialogShows) {
    CDialog finder;
    ASSERT_TRUE(finder.Create(kFinderDialog, frame));
    finder.SetWindowPos(nullptr, 260, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (auto* conditions = static_cast<CComboBox*>(finder.GetDlgItem(1001))) {
        conditions->AddString(L"突破60日均线");
        conditions->SetCurSel(0);
    }
    finder.SetDlgItemText(1002, L"20");
    finder.ShowWindow(SW_SHOW);
    Pump(100);
    EXPECT_TRUE(finder.IsWindowVisible());
    // The menu bar sits above the client area, the tool bar at its top.
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    EXPECT_GE(client.top - window.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(InFrame(frame, &frame->toolbar).top, 0);

    if (const char* path = std::getenv("QEN_FRAME_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(frame, path));
    }
    finder.DestroyWindow();
}
}  // namespace
