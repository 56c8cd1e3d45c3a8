/*
 * Builds a frame window with a splitter in it for each test, fills cells with plain coloured
 * views, and takes it all down again. Build must come before AddView and Placed, which both use
 * the splitter.
 */
#include "splitter_fixture.h"

namespace layout_test {

IMPLEMENT_DYNCREATE(ColourView, CView)

void ColourView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, colour);
}

BOOL ColourView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~WS_BORDER;
    return CView::PreCreateWindow(cs);
}

void ColourView::OnLButtonDown(UINT flags, CPoint point) {
    ++presses;
    CView::OnLButtonDown(flags, point);
}

void SplitterTest::Build(CSize client, DWORD frame_ex_style) {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"page", WS_POPUP | WS_VISIBLE, CRect(40, 40, 40 + client.cx, 40 + client.cy),
                              nullptr, nullptr, frame_ex_style));
    splitter = std::make_unique<CSSplitterWnd>();
    CRect rect(0, 0, client.cx, client.cy);
    ASSERT_TRUE(splitter->Create(frame, rect, nullptr, WS_CHILD | WS_VISIBLE));
    splitter->SetBorderColor(kBorder);
    splitter->SetSelectedBorderColor(kSelected);
    // The layout and the paint are finished here, so a test can measure straight after Build.
    frame->RecalcLayout();
    qen::winui::testing::Pump();
}

void SplitterTest::TearDown() {
    // The frame object deletes itself with its window, so the pointer is only cleared afterwards.
    // The splitter object is freed once its window is gone.
    if (frame && frame->m_hWnd) frame->DestroyWindow();
    frame = nullptr;
    splitter.reset();
    GuiTest::TearDown();
}

ColourView* SplitterTest::AddView(CSBaseTable* table, int row, int column) {
    auto* view = static_cast<ColourView*>(splitter->CreateView(RUNTIME_CLASS(ColourView), nullptr));
    if (auto* cell = dynamic_cast<CSSplitterGrid*>(table->GetGrid(row, column)); cell && view) cell->SetView(view);
    return view;
}

CRect SplitterTest::Placed(CWnd* view) {
    CRect r;
    view->GetWindowRect(&r);
    splitter->ScreenToClient(&r);
    return r;
}

}  // namespace layout_test
