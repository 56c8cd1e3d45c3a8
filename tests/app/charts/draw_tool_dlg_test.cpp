/*
 * Tests the drawing tool palette with a real toolbar and an owner window that collects what the
 * palette posts to it. A click, a release, hiding or closing makes the palette post commands, and
 * the tests compare these with its pressed buttons, its current tool and its keep-pen state.
 * Commands are posted and not sent, so they are read through Take(), which pumps the queue first.
 * The tip test replaces the clock and moves time by hand.
 */
#include "app/charts/draw_tool_dlg.h"

#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/clock.h"
#include "controls/widgets/tip_wnd.h"
#include "platform/winui/testing_timers.h"
#include "tests/platform/winui/gui_fixture.h"

#include <set>
#include <vector>

namespace {

namespace t = qen::winui::testing;
using D = CDrawToolDlg;

// The view that owns the palette: keeps the commands posted to it.
class CommandOwner : public CWnd {
public:
    std::vector<unsigned long> commands;

    // The message object arrives as a pointer in lParam and is released here whatever its code, as
    // this window is its receiver. The release comes last because the parameter is read through
    // the message. Only code 1 with a first parameter named "Command" is kept.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            const auto* command = msg->GetParamAs<XMsgParamULong>(0);
            if (msg->GetCode() == 1 && command && command->GetName() == "Command") commands.push_back(command->GetValue());
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
    // Pumps first so that commands still in the queue are counted, then empties the list, so each
    // call gives what was posted since the last one.
    std::vector<unsigned long> Take() {
        t::Pump();
        auto out = commands;
        commands.clear();
        return out;
    }
};

class DrawToolDlgTest : public GuiTest {
public:
    CommandOwner owner;
    std::unique_ptr<CDrawToolDlg> palette;

    void SetUp() override {
        // A screen that holds the owner and its palette: pop-ups are kept on the screen.
        t::SetScreens({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}}});
        RegisterBitmapResource(D::kToolBar, QEN_SOURCE_DIR L"/app/install/Sys/Res/Bitmap/152.png");
        ASSERT_TRUE(CreateTop(owner, 10, 10, 900, 700));
        palette = std::make_unique<CDrawToolDlg>(&owner);
        palette->SetPosition(700, 40);
        ASSERT_TRUE(palette->Create(D::kTemplate, &owner));
        palette->ShowWindow(SW_SHOW);
        // Throws away what creating and showing the palette posted, so a test starts with an empty
        // list.
        owner.Take();
    }
    // The palette goes before its owner, and the hooks are reset after both windows are gone.
    void TearDown() override {
        palette->DestroyWindow();
        owner.DestroyWindow();
        t::ResetHooks();
        GuiTest::TearDown();
    }
    CToolBarCtrl& Bar() { return palette->GetToolBar().GetToolBarCtrl(); }
    CRect ButtonRect(UINT id) {
        CRect r;
        Bar().GetRect(static_cast<int>(id), &r);
        return r;
    }
    void ClickTool(UINT id) { t::Click(&palette->GetToolBar(), ButtonRect(id).CenterPoint()); }
    // Collected as a set, so the order of the buttons in the bar doesn't matter to the comparison.
    std::set<UINT> Pressed() {
        std::set<UINT> out;
        for (int i = 0; i < palette->GetToolBar().GetCount(); ++i) {
            const UINT id = palette->GetToolBar().GetItemID(i);
            if (Bar().IsButtonPressed(static_cast<int>(id))) out.insert(id);
        }
        return out;
    }
};

TEST_F(DrawToolDlgTest, ThirtyToolsInRowsOfFourInAWindowSizedForTenRows) {
    CToolBar& bar = palette->GetToolBar();
    ASSERT_EQ(bar.GetCount(), 30);
    const UINT firstRow[] = {6001, 6002, 6003, 6026};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.GetItemID(i), firstRow[i]);
    EXPECT_EQ(bar.GetItemID(29), 6025u);
    CRect first, button;
    bar.GetItemRect(0, &first);
    for (int i = 0; i < 30; ++i) {
        bar.GetItemRect(i, &button);
        // Four buttons to a row: button 5 sits in column 1 of row 1, and button 29, the last, in
        // column 1 of row 7. Thirty tools thus fill eight rows, two fewer than the window has room
        // for.
        EXPECT_EQ(button.left - first.left, (i % 4) * first.Width()) << i;
        EXPECT_EQ(button.top - first.top, (i / 4) * first.Height()) << i;
    }
    CRect window;
    palette->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 4 * first.Width() + 4);
    EXPECT_EQ(window.Height(), 10 * first.Height() + 4);
    // The owner's point (700, 40) is read from the client origin of a palette sitting at the
    // owner's client origin, whatever place the dialog had when it was made: the window comes
    // to that point, moved by its own frame and caption.
    CPoint asked(700, 40), client(0, 0);
    owner.ClientToScreen(&asked);
    palette->ClientToScreen(&client);
    // The offset from the window's corner to its client area, that is its border and caption.
    const CSize frame = client - window.TopLeft();
    EXPECT_EQ(window.TopLeft(), asked + frame);
    CString caption;
    palette->GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"绘图工具"));
}

// The steps share one palette and run in order, so each starts from the state the last one left.
// Commands are compared per step: a release by the owner posts 6001. In the last step no button
// stays pressed, yet the keep-pen state is still on.
TEST_F(DrawToolDlgTest, ToolsStayPressedUntilReleasedAndKeepPenToggles) {
    const struct {
        const char* step;
        std::function<void(DrawToolDlgTest&)> act;
        std::set<UINT> pressed;
        std::vector<unsigned long> posted;
        bool keepPen;
    } steps[] = {
        {"a tool", [](DrawToolDlgTest& f) { f.ClickTool(6002); }, {6002}, {6002}, false},
        {"keep pen releases the tool", [](DrawToolDlgTest& f) { f.ClickTool(6025); }, {6025}, {6025}, true},
        {"a tool leaves keep pen pressed", [](DrawToolDlgTest& f) { f.ClickTool(6015); }, {6015, 6025}, {6015}, true},
        {"another tool", [](DrawToolDlgTest& f) { f.ClickTool(6022); }, {6022, 6025}, {6022}, true},
        {"keep pen again", [](DrawToolDlgTest& f) { f.ClickTool(6025); }, {}, {6025}, false},
        {"a tool", [](DrawToolDlgTest& f) { f.ClickTool(6003); }, {6003}, {6003}, false},
        {"the owner releases it", [](DrawToolDlgTest& f) { f.palette->ReleaseTools(); }, {}, {6001}, false},
        {"keep pen on, then released by the owner",
         [](DrawToolDlgTest& f) { f.ClickTool(6025), f.palette->ReleaseTools(); }, {}, {6025, 6001}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act(*this);
        EXPECT_EQ(Pressed(), s.pressed);
        EXPECT_EQ(owner.Take(), s.posted);
        EXPECT_EQ(palette->IsKeepPen(), s.keepPen);
    }
    EXPECT_EQ(palette->GetCurrentTool(), 0u);
}

TEST_F(DrawToolDlgTest, DisabledToolsLeaveTheHideButtonToShowDrawingsAgain) {
    palette->EnableTools(false);
    for (int i = 0; i < palette->GetToolBar().GetCount(); ++i) {
        const UINT id = palette->GetToolBar().GetItemID(i);
        EXPECT_EQ(Bar().IsButtonEnabled(static_cast<int>(id)) != FALSE, id == D::kHideDrawings) << id;
    }
    // The click on the disabled tool must post nothing, so the list below holds the hide button's
    // command alone.
    ClickTool(6002);
    ClickTool(6024);
    EXPECT_EQ(owner.Take(), (std::vector<unsigned long>{6024}));
    palette->EnableTools(true);
    ClickTool(6002);
    EXPECT_EQ(owner.Take(), (std::vector<unsigned long>{6002}));
}

TEST_F(DrawToolDlgTest, HidingShowingAndClosingTellTheOwner) {
    const struct {
        UINT tool;
        std::vector<unsigned long> onHide, onShow;
    } cases[] = {
        {6021, {6001}, {6001}},  // deleting is an action, never a tool to come back to
        {6013, {6001}, {6013}},
    };
    // Hiding posts 6001 for both tools. Showing again posts the tool that was in use, 6013, but
    // 6001 after the delete button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        ClickTool(c.tool);
        // Drops the click's own command, so that what follows comes from hiding.
        owner.Take();
        palette->ShowWindow(SW_HIDE);
        EXPECT_EQ(owner.Take(), c.onHide);
        palette->ShowWindow(SW_SHOW);
        EXPECT_EQ(owner.Take(), c.onShow);
    }
    palette->SendMessage(WM_CLOSE);
    const auto posted = owner.Take();
    ASSERT_FALSE(posted.empty());
    // Only the first command is fixed: the owner must hear of the closing before anything else
    // that is posted with it.
    EXPECT_EQ(posted.front(), static_cast<unsigned long>(D::kClosed));
    EXPECT_FALSE(palette->IsWindowVisible());
    EXPECT_EQ(palette->GetCurrentTool(), 0u);
}

// Time stands still unless the test advances it, and the pump then delivers the timers that are
// due. The second move comes at 400 ms, so the tip must outlast 800 ms and be gone at 900, half a
// second after that move.
TEST_F(DrawToolDlgTest, ATipNamesTheToolUnderTheMouseUntilHalfASecondAfterTheLastMove) {
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    palette->SetFocus();
    CToolBar& bar = palette->GetToolBar();
    CSTipWnd& tip = palette->GetTipWnd();
    const CRect segment = ButtonRect(6002);
    auto tipRect = [&] {
        CRect r;
        tip.GetWindowRect(&r);
        return r;
    };

    t::MouseMove(&bar, CPoint(segment.left + 3, segment.top + 3));
    t::Pump();
    ASSERT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(palette->GetTipText(), CString(L"线段"));
    EXPECT_EQ(t::TimerPeriod(palette.get(), D::kTipTimer), 500);
    const CRect shownAt = tipRect();

    // Along the button's top, where the tip (below and right of the first point) is not.
    clock.advance(std::chrono::milliseconds(400));
    t::MouseMove(&bar, CPoint(segment.right - 3, segment.top + 3));
    t::Pump();
    EXPECT_EQ(tipRect(), shownAt) << "moving along one button leaves the tip where it is";
    clock.advance(std::chrono::milliseconds(400));
    t::Pump();
    EXPECT_TRUE(tip.IsWindowVisible()) << "the move restarted the half second";
    clock.advance(std::chrono::milliseconds(100));
    t::Pump();
    EXPECT_FALSE(tip.IsWindowVisible());

    // Button 6025 is the last of the thirty, in the second column of its row, so the place to its
    // right is empty.
    const CRect keepPen = ButtonRect(6025);
    t::MouseMove(&bar, keepPen.CenterPoint());
    t::Pump();
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(palette->GetTipText(), CString(L"保持画笔"));
    clock.advance(std::chrono::milliseconds(500));
    t::Pump();
    ASSERT_FALSE(tip.IsWindowVisible());

    // The last row holds two buttons: beside them there is none, and no tip.
    t::MouseMove(&bar, CPoint(keepPen.right + 4, keepPen.CenterPoint().y));
    t::Pump();
    EXPECT_FALSE(tip.IsWindowVisible());
}

}  // namespace
