/*
 * Tests the frame classes on real windows: how the view shares the client area with docked,
 * floating, hidden and destroyed bars, how commands and their update handlers reach buttons and
 * documents, and how refused creations are cleaned up. The FrameTest cases work on a ready sample
 * frame and compare rectangles in its client coordinates, while the GuiTest cases build their own
 * frames. Actions that leave messages behind are followed by Pump before the results are read.
 */
#include "sample_frame_test.h"

#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

#include <cstdlib>

using namespace qen::winui::testing;
using namespace frame_sample;

namespace {
// Lies outside the ids SampleFrame maps, so the frame leaves this command to the document.
constexpr UINT kRefresh = 32790;

// A document the sample frames show; it handles one command itself.
class QuoteDoc : public CDocument {
    DECLARE_DYNCREATE(QuoteDoc)

public:
    QuoteDoc() { MapCommand(kRefresh, &QuoteDoc::OnRefresh); }
    int refreshed = 0;

private:
    void OnRefresh() { ++refreshed; }
};
IMPLEMENT_DYNCREATE(QuoteDoc, CDocument)

// A window's rectangle in its frame's client coordinates.
CRect InFrame(CWnd* frame, CWnd* w) {
    // Going through screen coordinates works at any depth of nesting, which matters because a
    // docked bar is a child of a dock bar and not of the frame itself.
    CRect r;
    w->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
}

class FrameTest : public SampleFrameTest {
protected:
    // Asked anew on each call, so no test holds on to a view across a change; it is null when no
    // view is active.
    CView* View() const { return frame->GetActiveView(); }

    // The view fills what the bars leave: right of the left bar, above the bottom one, below the
    // tool bar, to the right edge of the client area.
    void ExpectViewFillsTheRest() {
        CRect client;
        frame->GetClientRect(&client);
        const CRect view = InFrame(frame, View()), left = InFrame(frame, frame->left), bottom = InFrame(frame, frame->bottom),
                    tools = InFrame(frame, &frame->toolbar);
        // The breadths are checked against the constants, but the edges only against each other,
        // so the checks hold for any frame size and any tool bar height.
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
    // The borders, the menu and the bars keep their sizes, so the view takes the whole growth of
    // the window: 120 pixels in width and 80 in height, from a frame that starts at 640 x 480.
    EXPECT_EQ(after.Width() - before.Width(), 760 - 640);
    EXPECT_EQ(after.Height() - before.Height(), 560 - 480);

    // A hidden bar gives its room back.
    frame->ShowControlBar(frame->bottom, FALSE, FALSE);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(frame, View()).bottom, client.bottom);
}

TEST_F(FrameTest, ABarFloatsInAMiniFrameAndDocksBack) {
    // The point is in screen coordinates. The frame creates a mini frame there and moves the bar
    // into it.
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

    // Docking again has to restore both the parent frame and the full layout, so the same check as
    // for the first layout is used.
    frame->DockControlBar(frame->left, AFX_IDW_DOCKBAR_LEFT);
    Pump();
    EXPECT_FALSE(frame->left->IsFloating());
    EXPECT_EQ(frame->left->GetParentFrame(), frame);
    ExpectViewFillsTheRest();
}

// A floating frame whose window is refused frees itself; the bar stays docked where it was.
class RefusedMiniFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(RefusedMiniFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(RefusedMiniFrame, CMiniDockFrameWnd)

TEST_F(FrameTest, ABarWhoseFloatingFrameIsRefusedStaysDocked) {
    // The frame creates its floating frames from this runtime class, so replacing it makes the
    // next float fail without touching the bar.
    frame->m_pFloatingFrameClass = RUNTIME_CLASS(RefusedMiniFrame);
    frame->FloatControlBar(frame->left, CPoint(700, 200));
    Pump();
    EXPECT_FALSE(frame->left->IsFloating());
    EXPECT_EQ(frame->left->GetParentFrame(), frame);
    ExpectViewFillsTheRest();
}

TEST_F(FrameTest, ADestroyedDockedBarLeavesItsDockBarAndItsRoom) {
    CControlBar* bar = frame->left;
    // The dock bar is fetched now because the bar cannot be asked for it once it is destroyed.
    CDockBar* dock = bar->m_pDockBar;
    ASSERT_NE(dock, nullptr);
    ASSERT_GE(dock->FindBar(bar), 0);
    // The bar deletes itself with its window. From here on its pointer serves only as a value for
    // FindBar to compare and must not be dereferenced.
    bar->DestroyWindow();
    // Clears the frame's own pointer, which would otherwise refer to the freed bar.
    frame->left = nullptr;
    EXPECT_LT(dock->FindBar(bar), 0);
    frame->RecalcLayout();
    Pump();
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(frame, View()).left, client.left) << "the view takes the bar's room";
}

TEST_F(FrameTest, ToolBarButtonsFollowTheUpdateHandlersAndSendTheirCommands) {
    // The first TRUE asks for commands without a handler to be disabled, which is what greys
    // kLocked. Sending the message directly saves waiting for an idle moment.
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
    // Both buttons were clicked, yet one command arrives, since the greyed kLocked button sends
    // none.
    EXPECT_EQ(frame->commands, (std::vector<UINT>{kWeekChart}));
    // The click set the frame's chart to kWeekChart, but the checks follow only when the update
    // handlers run again. OnUpdateChart then sets the radio state for the one id that equals
    // chart.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    EXPECT_TRUE(bar.IsButtonChecked(kWeekChart));
    EXPECT_FALSE(bar.IsButtonChecked(kDayChart));

    // The tooltip's text is the second part of the command's string.
    const HWND tips = bar.GetToolTipsHandle();
    ASSERT_NE(tips, nullptr);
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = frame->toolbar.m_hWnd;
    // A tool is identified by the window that owns it together with its id, here the tool bar and
    // the command. The string of kOpen holds the status text, a line break and then the tip.
    ti.uId = kOpen;
    TCHAR text[80] = {};
    ti.lpszText = text;
    ::SendMessage(tips, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, L"打开");
}

TEST_F(FrameTest, ASampleFrameWithItsMenuBarBarsAndADialogShows) {
    CDialog finder;
    ASSERT_TRUE(finder.Create(kFinderDialog, frame));
    // SWP_NOSIZE makes the zero width and height irrelevant, so the dialog only moves and keeps
    // the size from its template.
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
    // The client area starts below the caption and the menu, so the gap to the top of the window
    // is at least one menu row.
    EXPECT_GE(client.top - window.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(InFrame(frame, &frame->toolbar).top, 0);

    // The picture is written only when the environment variable names a path; an ordinary run
    // skips the extra wait.
    if (const char* path = std::getenv("QEN_FRAME_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(frame, path));
    }
    // The dialog object lives on the stack, so its window is destroyed before the object goes out
    // of scope.
    finder.DestroyWindow();
}
// Views that refuse their creation: two free themselves with their window (one refused before it
// has one), the other is a plain window the frame must free. Either way CreateView answers null,
// frees each once and reads nothing of a freed view.
class RefusingView : public CView {
    DECLARE_DYNCREATE(RefusingView)

public:
    // WM_CREATE is refused here, so the window already exists and is destroyed again as the
    // creation fails.
    int OnCreate(LPCREATESTRUCT) override { return -1; }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(RefusingView, CView)

class RefusedBeforeItsWindowView : public CView {
    DECLARE_DYNCREATE(RefusedBeforeItsWindowView)

public:
    // The refusal comes before any window is made, so no window messages can trigger the clean-up.
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(RefusedBeforeItsWindowView, CView)

class RefusingPane : public CWnd {
    DECLARE_DYNCREATE(RefusingPane)

public:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};
IMPLEMENT_DYNCREATE(RefusingPane, CWnd)

TEST_F(GuiTest, AViewThatRefusesItsCreationIsFreedOnce) {
    // Frame windows delete themselves when destroyed, so the frame is made with new and
    // DestroyWindow at the end is its only release. All three classes are tried on the same frame,
    // which must survive each refusal.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"frame"));
    for (const CRuntimeClass* cls : {RUNTIME_CLASS(RefusingView), RUNTIME_CLASS(RefusedBeforeItsWindowView), RUNTIME_CLASS(RefusingPane)}) {
        CCreateContext context;
        context.m_pNewViewClass = cls;
        EXPECT_EQ(frame->CreateView(&context), nullptr);
    }
    frame->DestroyWindow();
}

TEST_F(GuiTest, ADocumentTemplateBuildsFramesWhoseViewsShareTheDocument) {
    // The template creates its frames from the runtime class and not through CreateSampleFrame, so
    // the title string has to be registered here first.
    RegisterResources();
    CSingleDocTemplate tmpl(kFrameResource, RUNTIME_CLASS(QuoteDoc), RUNTIME_CLASS(SampleFrame), RUNTIME_CLASS(ChartView));
    // A null path opens a new, empty document together with its first frame and view.
    auto* doc = dynamic_cast<QuoteDoc*>(tmpl.OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CView* first_view = doc->GetNextView(pos);
    ASSERT_NE(first_view, nullptr);
    CFrameWnd* first = first_view->GetParentFrame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetActiveView(), first_view);
    EXPECT_EQ(first->GetActiveDocument(), doc);
    CString title;
    first->GetWindowText(title);
    EXPECT_EQ(title.Find(L"行情终端"), 0) << "the title comes from the frame's string";

    // A second frame on the same document: each frame has its own active view.
    CFrameWnd* second = tmpl.CreateNewFrame(doc, first);
    ASSERT_NE(second, nullptr);
    // CreateNewFrame only builds the frame; this call initializes its view and makes it active,
    // which GetActiveView below depends on.
    tmpl.InitialUpdateFrame(second, doc);
    Pump();
    CView* second_view = second->GetActiveView();
    ASSERT_NE(second_view, nullptr);
    EXPECT_NE(second_view, first_view);
    EXPECT_EQ(second_view->GetDocument(), doc);
    EXPECT_EQ(first->GetActiveView(), first_view);
    int views = 0;
    // GetNextView moves the position on and sets it to null after the last view, which ends the
    // loop.
    for (POSITION p = doc->GetFirstViewPosition(); p;) views += doc->GetNextView(p) != nullptr;
    EXPECT_EQ(views, 2);

    // A command no window handles reaches the document through the active view.
    second->SendMessage(WM_COMMAND, kRefresh, 0);
    EXPECT_EQ(doc->refreshed, 1);

    // Closing the document takes its frames with it.
    const HWND a = first->m_hWnd, b = second->m_hWnd;
    doc->OnCloseDocument();
    Pump();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}
}  // namespace
