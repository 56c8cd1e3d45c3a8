// The splitter window off-screen: views placed and framed, bars dragged with routed input,
// folding, the active view, and creating and destroying views.
#include "splitter_fixture.h"
#include "table_shapes.h"

using namespace layout_test;
using namespace qen::winui::testing;

namespace {

TEST_F(SplitterTest, AViewSitsInsideItsCellWithinAFrameOfTheBorderColour) {
    Build(CSize(202, 202));
    Root()->Split(1, 1);
    ColourView* view = AddView(Root(), 0, 0);
    ASSERT_NE(view, nullptr);
    Root()->Resize(CRect(0, 0, 100, 50));
    EXPECT_EQ(Placed(view), CRect(2, 2, 99, 49));
    splitter->Invalidate(FALSE);
    Pump();
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    auto expect_frame = [&](COLORREF frame_colour) {
        const Probe probes[] = {
            {1, 1, frame_colour}, {50, 1, frame_colour}, {99, 1, frame_colour}, {99, 25, frame_colour},
            {99, 49, frame_colour}, {50, 49, frame_colour}, {1, 49, frame_colour}, {1, 25, frame_colour},
            {0, 0, kBack}, {50, 0, kBack}, {0, 25, kBack}, {201, 25, kBack},  // strips and the window's edge
        };
        for (const Probe& p : probes) EXPECT_EQ(BackingPixel(splitter.get(), p.x, p.y), p.colour) << p.x << "," << p.y;
    };
    expect_frame(kBorder);

    splitter->SendMessage(WM_SPLITTER_VIEW_ACTIVE, 1, reinterpret_cast<LPARAM>(view));
    Pump();
    expect_frame(kSelected);
    // A window that is not a view of the tree changes nothing.
    splitter->SendMessage(WM_SPLITTER_VIEW_ACTIVE, 0, reinterpret_cast<LPARAM>(frame));
    Pump();
    expect_frame(kSelected);
    splitter->SendMessage(WM_SPLITTER_VIEW_ACTIVE, 0, reinterpret_cast<LPARAM>(view));
    Pump();
    expect_frame(kBorder);
}

TEST_F(SplitterTest, ViewsAreCreatedWithPaneIdsAndABadClassGivesNone) {
    Build(CSize(202, 202), WS_EX_CLIENTEDGE);
    // The splitter took the sunken edge from its parent.
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(splitter->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(splitter->GetDlgCtrlID(), 0xE900);

    CView* first = splitter->CreateView(RUNTIME_CLASS(ColourView), nullptr);
    CView* second = splitter->CreateView(RUNTIME_CLASS(ColourView), nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(second->GetDlgCtrlID(), 0xE901);
    EXPECT_EQ(first->GetParent(), splitter.get());

    static const CRuntimeClass throwing{"Throwing", 0, []() -> CObject* { AfxThrowResourceException(); }, nullptr};
    const CRuntimeClass* bad[] = {RUNTIME_CLASS(CView), RUNTIME_CLASS(CCmdTarget), &throwing, nullptr};
    for (const CRuntimeClass* cls : bad) EXPECT_EQ(splitter->CreateView(cls, nullptr), nullptr);
    first->DestroyWindow();
    second->DestroyWindow();
}

// A view whose window is refused before it exists deletes itself all the same: the splitter
// hands back no view and leaves none behind.
struct RefusedView : CView {
    static inline int alive = 0;
    RefusedView() { ++alive; }
    ~RefusedView() override { --alive; }
    void OnDraw(CDC*) override {}
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};

TEST_F(SplitterTest, AViewWhoseWindowIsRefusedIsNotLeft) {
    static const CRuntimeClass refused{"RefusedView", 0, []() -> CObject* { return new RefusedView; }, nullptr};
    Build(CSize(202, 202));
    EXPECT_EQ(splitter->CreateView(&refused, nullptr), nullptr);
    EXPECT_EQ(RefusedView::alive, 0);
}

// A page of two views one above the other: the splitter fills 202 x 202, so the root table is
// (1, 1, 201, 201) and the bar between the rows lies at y = 101.
class TwoRowPage : public SplitterTest {
protected:
    ColourView* top = nullptr;
    ColourView* bottom = nullptr;
    void SetUp() override {
        Build(CSize(202, 202));
        Root()->Split(2, 1);
        top = AddView(Root(), 0, 0);
        bottom = AddView(Root(), 1, 0);
        splitter->RecalcLayout();
        Pump();
    }
    // The pixels of the bar's strip that the tracker covers when it is where the bar is.
    std::vector<COLORREF> BarPixels() {
        std::vector<COLORREF> out;
        for (int x = 50; x < 54; ++x)
            for (int y = 100; y < 102; ++y) out.push_back(BackingPixel(splitter.get(), x, y));
        return out;
    }
};

TEST_F(TwoRowPage, APressOnTheBarOverAViewStartsADragThatStopsAtTheLimit) {
    EXPECT_EQ(Placed(top), CRect(3, 3, 200, 100));
    const std::vector<COLORREF> before = BarPixels();
    // y = 99 of the splitter is the top view's last line, and 2 pixels from the bar.
    MouseDown(top, CPoint(47, 96));
    EXPECT_EQ(top->presses, 0);  // swallowed on its way to the view
    EXPECT_EQ(CWnd::GetCapture(), splitter.get());
    EXPECT_NE(BarPixels(), before);  // the halftone tracker is inverted over the bar

    MouseMove(splitter.get(), CPoint(50, 400));  // far below the limit of 181
    EXPECT_EQ(BarPixels(), before);  // the tracker left the bar
    MouseUp(splitter.get(), CPoint(50, 400));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(Heights(*Root()), (Sizes{180, 20}));
    EXPECT_EQ(Placed(bottom), CRect(3, 183, 200, 200));
    Pump();
    EXPECT_EQ(BackingPixel(splitter.get(), 50, 181), RGB(0, 0, 0));  // repainted, no tracker left
}

TEST_F(TwoRowPage, LosingTheCaptureCancelsTheDrag) {
    struct Case {
        const char* name;
        std::function<void()> lose;
    } cases[] = {
        {"another window takes the capture",
         [] {
             RecordingWnd other;
             CreateTop(other, 300, 300, 20, 20);
             other.SetCapture();
             ReleaseCapture();
         }},
        {"the capture is released and the mouse moves", [this] {
             ReleaseCapture();
             MouseMove(splitter.get(), CPoint(1, 150));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<COLORREF> before = BarPixels();
        MouseDown(top, CPoint(47, 96));
        MouseMove(splitter.get(), CPoint(50, 130));
        c.lose();
        MouseUp(splitter.get(), CPoint(50, 130));
        EXPECT_EQ(Heights(*Root()), (Sizes{100, 100}));
        EXPECT_EQ(BarPixels(), before);
        EXPECT_EQ(BackingPixel(splitter.get(), 50, 131), BackingPixel(splitter.get(), 50, 140));
    }
}

TEST_F(TwoRowPage, AResizeKeepsTheShares) {
    Root()->SetRowHeight(0, 150);
    Root()->SetRowHeight(1, 50);
    Root()->AdjustLayout();
    splitter->RecalcLayout();
    frame->MoveWindow(40, 40, 202, 402);
    Pump();
    EXPECT_EQ(Heights(*Root()), (Sizes{300, 100}));
    EXPECT_EQ(Placed(bottom), CRect(3, 303, 200, 400));
}

TEST_F(SplitterTest, FoldRequestsFoldAndUnfoldTheTableWithTheirBit) {
    Build(CSize(402, 202));
    Root()->Split(2, 1);
    AddView(Root(), 0, 0);
    ASSERT_TRUE(Root()->Split(1, 0, 1, 2));
    auto* lower = static_cast<CSSplitter*>(ChildAt(*Root(), 1, 0));
    lower->SetFoldTypeMask(2);
    AddView(lower, 0, 0);
    ColourView* side = AddView(lower, 0, 1);
    splitter->RecalcLayout();
    struct Step {
        WPARAM request;
        LPARAM mask;
        Sizes widths;
    } steps[] = {
        {1, 2, {390, 10}},   // fold
        {1, 4, {390, 10}},   // no table answers to this bit
        {2, 2, {200, 200}},  // unfold
        {1, 1, {200, 200}},  // no table answers
    };
    for (const Step& s : steps) {
        EXPECT_EQ(splitter->OnSplitterFold(s.request, s.mask), 0);
        EXPECT_EQ(Widths(*lower), s.widths) << s.request << "/" << s.mask;
        EXPECT_EQ(Placed(side).Width(), s.widths[1] - 3);
    }
}

TEST_F(SplitterTest, DestroyingTheActiveViewMakesTheFirstViewActive) {
    for (int destroyed : {2, 0}) {
        SCOPED_TRACE(destroyed);
        Build(CSize(302, 102));
        Root()->Split(1, 3);
        ColourView* views[3] = {AddView(Root(), 0, 0), AddView(Root(), 0, 1), AddView(Root(), 0, 2)};
        splitter->RecalcLayout();
        splitter->SetActivePane(views[destroyed]);
        ASSERT_EQ(frame->GetActiveView(), views[destroyed]);
        const HWND gone = views[destroyed]->m_hWnd;
        Root()->RemoveColumn(destroyed);
        EXPECT_FALSE(IsWindow(gone));
        // The first view takes over; when it is the one destroyed, no view is left active.
        EXPECT_EQ(frame->GetActiveView(), destroyed == 0 ? nullptr : views[0]);
        EXPECT_EQ(Root()->GetViewCount(), 2);
        TearDown();
    }
}

TEST_F(SplitterTest, ANestedTableThatEmptiesItselfGoesWithItsViews) {
    Build(CSize(302, 202));
    Root()->Split(1, 2);
    ColourView* kept = AddView(Root(), 0, 0);
    ASSERT_TRUE(Root()->Split(0, 1, 2, 1));
    CSBaseTable* nested = ChildAt(*Root(), 0, 1);
    const HWND upper = AddView(nested, 0, 0)->m_hWnd;
    const HWND lower = AddView(nested, 1, 0)->m_hWnd;
    splitter->RecalcLayout();
    nested->RemoveRow(0);
    EXPECT_FALSE(IsWindow(upper));
    nested->RemoveRow(0);  // its last row: the root removes the nested table's cell
    EXPECT_FALSE(IsWindow(lower));
    ASSERT_EQ(Root()->GetColumns(), 1);
    EXPECT_EQ(Root()->GetViewCount(), 1);
    splitter->RecalcLayout();
    EXPECT_EQ(Placed(kept), CRect(3, 3, 300, 200));
}

TEST_F(SplitterTest, ADroppedTableKeepsItsViewsAtEveryLevel) {
    Build(CSize(202, 202));
    // A table of another page, with a view in it and one in a nested table.
    auto* page = new CSSplitter(splitter.get(), nullptr);
    page->SetRect(splitter->GetSplitterRect());
    page->Split(1, 2);
    CView* alone = AddView(page, 0, 0);
    ASSERT_TRUE(page->Split(0, 1, 2, 1));
    CView* nested = AddView(ChildAt(*page, 0, 1), 0, 0);
    delete page;
    EXPECT_TRUE(IsWindow(alone->m_hWnd));
    EXPECT_TRUE(IsWindow(nested->m_hWnd));
    alone->DestroyWindow();
    nested->DestroyWindow();
}

TEST_F(SplitterTest, TheActivePaneIsFoundInTheTreeAndNeedsAParentFrame) {
    Build(CSize(202, 202));
    Root()->Split(2, 2);
    ColourView* view = AddView(Root(), 1, 1);
    AddView(Root(), 0, 0);
    splitter->RecalcLayout();
    splitter->SetActivePane(CPoint(150, 150));
    CSSplitter* table = nullptr;
    int row = -1, column = -1;
    EXPECT_EQ(splitter->GetActivePane(&table, row, column), view);
    EXPECT_EQ(table, Root());
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);

    // Under a window that is no frame there is no active pane.
    RecordingWnd plain;
    ASSERT_TRUE(CreateTop(plain, 300, 40, 202, 202));
    CSSplitterWnd loose;
    CRect rect(0, 0, 202, 202);
    ASSERT_TRUE(loose.Create(&plain, rect, nullptr, WS_CHILD | WS_VISIBLE));
    loose.GetSplitter()->Split(1, 1);
    CView* alone = loose.CreateView(RUNTIME_CLASS(ColourView), nullptr);
    static_cast<CSSplitterGrid*>(loose.GetSplitter()->GetGrid(0, 0))->SetView(alone);
    alone->SetFocus();
    EXPECT_EQ(loose.GetActivePane(nullptr, nullptr), nullptr);
    EXPECT_EQ(loose.GetChildActiveView(alone), alone);
    loose.DestroyWindow();
}

TEST_F(SplitterTest, ASizeCommandGoesToTheSizingParentWhenTheCornersMeet) {
    struct Case {
        const char* name;
        DWORD parent_style;
        CSize splitter_size;
        UINT command;
        bool forwarded;
    } cases[] = {
        {"filling a sizable parent", WS_THICKFRAME, {200, 200}, SC_SIZE | 8, true},
        {"short of the corner", WS_THICKFRAME, {150, 200}, SC_SIZE | 8, false},
        {"parent without a sizing border", 0, {200, 200}, SC_SIZE | 8, false},
        {"not a size command", WS_THICKFRAME, {200, 200}, SC_MOVE, false},
    };
    for (const Case& c : cases) {
        RecordingWnd parent;
        parent.on = [](UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_SYSCOMMAND; };
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"p", WS_POPUP | WS_VISIBLE | c.parent_style, 40, 40, 200, 200, nullptr, nullptr));
        CRect inner;
        parent.GetClientRect(&inner);
        CRect rect(inner.right - c.splitter_size.cx, inner.bottom - c.splitter_size.cy, inner.right, inner.bottom);
        if (c.splitter_size.cx < 200) rect.right -= 10;
        CSSplitterWnd child;
        ASSERT_TRUE(child.Create(&parent, rect, nullptr, WS_CHILD | WS_VISIBLE));
        child.SendMessage(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(parent.Count(WM_SYSCOMMAND), c.forwarded ? 1 : 0) << c.name;
        child.DestroyWindow();
    }
}

}  // namespace
