// The K-line view with its drawing-tool palette and the selected drawing's properties dialog.
#include "app/charts/draw_set_dlg.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/ta_study.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

namespace t = qen::winui::testing;
using t::KeyDown;
using t::KeyUp;
using t::MouseDown;
using t::MouseMove;
using t::MouseUp;
using t::Pump;

class TAViewDrawing : public TAViewWorld {
protected:
    void TearDown() override
    {
        t::OnModalLoop({});
        TAViewWorld::TearDown();
    }
    void AltF12()
    {
        KeyDown(VK_MENU);
        view->OnKeyF12();
        KeyUp(VK_MENU);
    }
    bool ToolEnabled(UINT id) { return view->GetDrawToolDlg()->GetToolBar().GetToolBarCtrl().IsButtonEnabled(static_cast<int>(id)) != FALSE; }
    // A palette button as its toolbar reports it; the palette posts the tool to the view.
    void ClickTool(UINT id)
    {
        view->GetDrawToolDlg()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Pump();
    }
    // A segment dragged across the main pane with the palette's segment tool; it is left selected.
    void PlaceSegment()
    {
        view->OnCommand(6002);
        MouseMove(view, CPoint(150, 120));
        MouseDown(view, CPoint(150, 120));
        MouseMove(view, CPoint(450, 200));
        MouseUp(view, CPoint(450, 200));
        Pump();
    }
};

TEST_F(TAViewDrawing, AltF12ShowsThePaletteWhoseButtonsReachThePanesAndItIsHiddenNotDestroyed)
{
    ASSERT_TRUE(MakeView(500, 120));
    AltF12();
    CDrawToolDlg* palette = view->GetDrawToolDlg();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsWindowVisible());
    EXPECT_TRUE(view->IsDrawToolShown());

    ClickTool(6003);
    for (int i = 0; i < CTAView::kMaxPanes; ++i) EXPECT_EQ(view->GetPane(i)->GetDrawTool(), 2) << i;

    // Hiding the drawings disables every tool but the one that shows them again.
    ClickTool(6024);
    EXPECT_FALSE(view->GetPane(0)->IsDrawingsShown());
    EXPECT_FALSE(ToolEnabled(6002));
    EXPECT_TRUE(ToolEnabled(6024));
    ClickTool(6024);
    EXPECT_TRUE(view->GetPane(0)->IsDrawingsShown());
    EXPECT_TRUE(ToolEnabled(6002));

    ClickTool(6025);
    EXPECT_TRUE(view->GetPane(0)->IsKeepPen());

    // Closing the palette resets the main pane's tool; the palette is kept for the next Alt+F12.
    ClickTool(6005);
    view->OnCommand(6027);
    EXPECT_FALSE(palette->IsWindowVisible());
    EXPECT_FALSE(view->IsDrawToolShown());
    EXPECT_EQ(view->GetPane(0)->GetDrawTool(), 0);
    Pump();
    AltF12();
    EXPECT_EQ(view->GetDrawToolDlg(), palette);
    EXPECT_TRUE(palette->IsWindowVisible());
    AltF12();
    EXPECT_FALSE(palette->IsWindowVisible());
    AltF12();
    view->Deactivate();
    EXPECT_EQ(view->GetDrawToolDlg(), palette);
    EXPECT_FALSE(palette->IsWindowVisible());
}

// Alt+F12 puts the palette 100 pixels left of the main pane's right edge and 40 below its top;
// with the chart reaching past the screen's right edge, that would be off the screen, and the
// palette comes up on it instead.
TEST_F(TAViewDrawing, ThePaletteOpensAtThePanesCornerAndOnTheScreenWhereverTheChartIs)
{
    t::SetScreens({{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}}});
    // The palette places itself once its tool bar is loaded, as the installed program's is.
    RegisterBitmapResource(CDrawToolDlg::kToolBar, QEN_SOURCE_DIR L"/app/install/Sys/Res/Bitmap/152.png");
    ASSERT_TRUE(MakeView(500, 120));
    const CRect pane = *view->GetPane(0)->GetRect();
    struct Case {
        const char* where;
        CPoint frameAt;
        bool fits;
    } cases[] = {
        {"a chart inside the screen", CPoint(20, 20), true},
        {"a chart past the screen's right edge", CPoint(900, 20), false},
        {"a chart past its bottom and right", CPoint(1500, 700), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        frame->SetWindowPos(nullptr, c.frameAt.x, c.frameAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A palette whose window is gone is made again, at the chart's new place.
        if (CDrawToolDlg* old = view->GetDrawToolDlg()) old->DestroyWindow();
        AltF12();
        CDrawToolDlg* palette = view->GetDrawToolDlg();
        ASSERT_NE(palette, nullptr);
        CRect shown;
        palette->GetWindowRect(&shown);
        EXPECT_GE(shown.left, 0);
        EXPECT_GE(shown.top, 0);
        EXPECT_LE(shown.right, 1600);
        EXPECT_LE(shown.bottom, 860);
        if (c.fits) {
            CPoint asked(pane.right - 100, pane.top + 40), client(0, 0);
            view->ClientToScreen(&asked);
            palette->ClientToScreen(&client);
            EXPECT_EQ(shown.TopLeft(), asked + (client - shown.TopLeft()));
        }
        AltF12();
    }
    t::ResetHooks();
}

TEST_F(TAViewDrawing, Command4002ShowsThePalette)
{
    ASSERT_TRUE(MakeView(500, 120));
    ASSERT_EQ(view->GetDrawToolDlg(), nullptr);
    view->SendMessage(WM_COMMAND, 4002, 0);
    Pump();
    ASSERT_NE(view->GetDrawToolDlg(), nullptr);
    EXPECT_TRUE(view->GetDrawToolDlg()->IsWindowVisible());
    EXPECT_TRUE(view->IsDrawToolShown());
}

TEST_F(TAViewDrawing, PlacingADrawingReleasesThePalettesToolUnlessThePenIsKept)
{
    ASSERT_TRUE(MakeView(500, 120));
    AltF12();
    CDrawToolDlg* palette = view->GetDrawToolDlg();
    ASSERT_NE(palette, nullptr);
    auto pressed = [&](UINT id) { return palette->GetToolBar().GetToolBarCtrl().IsButtonPressed(static_cast<int>(id)) != FALSE; };
    // Away from the palette, which floats over the chart's right half.
    auto drag_segment = [&] {
        MouseMove(view, CPoint(120, 120));
        MouseDown(view, CPoint(120, 120));
        MouseMove(view, CPoint(300, 170));
        MouseUp(view, CPoint(300, 170));
        Pump();
    };

    ClickTool(6002);
    ASSERT_TRUE(pressed(6002));
    drag_segment();
    EXPECT_EQ(view->GetPane(0)->GetDrawTool(), 0);
    EXPECT_FALSE(pressed(6002)) << "the palette no longer shows the segment chosen";
    EXPECT_EQ(palette->GetCurrentTool(), 0u);

    // With the pen kept the tool stays chosen, on the pane and on the palette.
    ClickTool(6025);
    ClickTool(6002);
    drag_segment();
    EXPECT_EQ(view->GetPane(0)->GetDrawTool(), 1);
    EXPECT_TRUE(pressed(6002));
    EXPECT_TRUE(pressed(6025));
}

TEST_F(TAViewDrawing, TheSelectedDrawingsPropertiesAreStoredOnOkOnly)
{
    ASSERT_TRUE(MakeView(500, 120));
    int opened = 0;
    t::OnModalLoop([&](CWnd*) { ++opened; });
    view->OnCommand(6198);  // nothing selected: no dialog
    EXPECT_EQ(opened, 0);

    PlaceSegment();
    XWTAStudy* main = view->GetPane(0);
    ASSERT_EQ(main->GetSelectState(), 2);
    XDrawRecord before;
    ASSERT_NE(main->GetSelectedDrawRecord(before), -1);

    struct Case {
        const char* name;
        int button;
        float price;
    };
    for (const Case& c : {Case{"cancelled", IDCANCEL, before.prices[0]}, Case{"confirmed", IDOK, 12.5f}}) {
        frame->Forget();
        t::OnModalLoop([&](CWnd* dialog) {
            ++opened;
            dialog->GetDlgItem(CDrawSetDlg::PriceEditId(1))->SetWindowText(L"12.5");
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        });
        view->OnCommand(6198);
        XDrawRecord after;
        ASSERT_NE(main->GetSelectedDrawRecord(after), -1) << c.name;
        EXPECT_FLOAT_EQ(after.prices[0], c.price) << c.name;
        EXPECT_EQ(frame->broadcasts.empty(), c.button != IDOK) << c.name;
    }
    EXPECT_EQ(opened, 2);
    ASSERT_FALSE(frame->broadcasts.empty());
    EXPECT_EQ(frame->broadcasts.back(), "study 1:600000");
}

}  // namespace
}  // namespace ta_view_test
