// A page frame with a splitter window filling it, and a view that shows one colour and records
// the clicks it gets.
#pragma once

#include "controls/layout/splitter_wnd.h"
#include "tests/platform/winui/gui_fixture.h"

#include <memory>

namespace layout_test {

class ColourView : public CView {
    DECLARE_DYNCREATE(ColourView)

public:
    COLORREF colour = RGB(20, 40, 60);
    int presses = 0;
    void OnDraw(CDC* dc) override;

protected:
    // The splitter frames its views itself.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
};

class SplitterTest : public GuiTest {
protected:
    static constexpr COLORREF kBorder = RGB(200, 0, 0), kSelected = RGB(0, 200, 0), kBack = RGB(0, 0, 0);
    CFrameWnd* frame = nullptr;  // deletes itself with its window
    std::unique_ptr<CSSplitterWnd> splitter;

    // A frame whose client area is `client` big, and the splitter window in it.
    void Build(CSize client, DWORD frame_ex_style = 0);
    void TearDown() override;
    CSSplitter* Root() { return splitter->GetSplitter(); }
    // A new view put into the cell.
    ColourView* AddView(CSBaseTable* table, int row, int column);
    // The view's window rectangle in the splitter's client coordinates.
    CRect Placed(CWnd* view);
};

}  // namespace layout_test
