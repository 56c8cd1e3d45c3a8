// The K-line view's companion windows: the drawing-tool palette, the data window, the floating
// bar tip and the dialogs of the interval statistics, go-to-date, ex-rights table and drawing
// properties. This file is the one place where they are opened; until their windows are built
// into the view (the palette `CDrawToolDlg`, the data window `CTADataDlg`, the tip `CTAFloatDlg`,
// `CTARegionDlg`, `CGotoDateDlg`, `CXDRDlg` and `CDrawSetDlg`), each operation keeps the view's
// own state and opens nothing.
#include "app/chartviews/ta_view.h"

#include "app/charts/ta_study.h"

void CTAView::ShowDrawToolDlg()
{
    // The palette window comes here; the panes already take the tools its commands select.
}

void CTAView::HideDrawToolDlg()
{
    m_pStudy[0]->SetDrawTool(0);
}

void CTAView::ShowRegionStats() {}

void CTAView::GotoDate() {}

void CTAView::ShowXdrDlg() {}

void CTAView::EditDrawing() {}

void CTAView::ShowFloatTip(POINT) {}

void CTAView::HideCompanions() {}
