// The K-line view's companion windows: the data window that follows the cross-hair, the
// floating bar tip, the drawing-tool palette, the selected drawing's properties and the dialogs
// of the interval statistics, go-to-date and ex-rights table.
#include "app/chartviews/ta_view.h"

#include "app/chartviews/goto_date_dlg.h"
#include "app/chartviews/ta_data_dlg.h"
#include "app/chartviews/ta_data_record.h"
#include "app/chartviews/ta_float_dlg.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/chartviews/xdr_dlg.h"
#include "app/charts/draw_set_dlg.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/ta_study.h"
#include "app/pages/page_owner.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"

#include <algorithm>

namespace {

// The command bar's entry that stays checked while the palette is shown.
constexpr int kDrawEntry = 113;

}  // namespace

// ---- drawing-tool palette ----

void CTAView::ShowDrawToolDlg()
{
    // A palette whose window its close button destroyed is built again.
    if (!m_pDrawToolDlg || !m_pDrawToolDlg->GetSafeHwnd()) {
        // A null member is how a later call knows to start over, so the dead palette is dropped
        // before the new one is tried.
        m_pDrawToolDlg.reset();
        auto palette = std::make_unique<CDrawToolDlg>(this);
        // The position is measured from the first shown pane, or from the main pane when none is
        // shown. With its right edge at 900 and its top at 60 the palette lands at (800, 100).
        // This runs only on creation, so showing a hidden palette again does not move it.
        const RECT& first = *(m_vecShown.empty() ? m_pStudy[0] : m_vecShown[0])->GetRect();
        palette->SetPosition(first.right - 100, first.top + 40);
        if (!palette->Create(CDrawToolDlg::kTemplate, this)) return;  // tried again next time
        m_pDrawToolDlg = std::move(palette);
    }
    m_pDrawToolDlg->ShowWindow(SW_SHOW);
    m_bDrawToolShown = true;
    // SW_SHOW activates the palette, so the focus is taken back to let the chart go on receiving
    // keys.
    SetFocus();
    m_barCommand->CheckItem(kDrawEntry);
    m_barCommand->Invalidate();
}

void CTAView::HideDrawToolDlg()
{
    // The palette's own close button may have hidden it already: the tool is reset all the same.
    if (!m_bDrawToolShown) return;
    m_bDrawToolShown = false;
    m_pStudy[0]->SetDrawTool(0);
    // The window may be gone while the flag is still set, so only this step depends on it. The
    // tool and the command bar's entry are reset either way.
    if (m_pDrawToolDlg->GetSafeHwnd()) m_pDrawToolDlg->ShowWindow(SW_HIDE);
    m_barCommand->UncheckItem(kDrawEntry);
    m_barCommand->Invalidate();
}

// ---- selected drawing's properties ----

void CTAView::EditDrawing()
{
    XWTAStudy* pane = m_pActive;
    if (!pane) return;
    XDrawRecord record;
    XDrawStyle style;
    const int index = pane->GetSelectedDrawRecord(record);
    // A -1 from either read means there is nothing to edit. The index is kept because the edited
    // style and record are written back under it.
    if (index == -1 || pane->GetSelectedDrawStyle(style) == -1) return;

    CDrawSetDlg dlg(this);
    // Type 26 lines belong to every symbol and period, types 27 and 28 to the symbol's every period.
    if (record.type == 26) {
        dlg.SetSymbol(symbol_info{});
        dlg.SetHistoryType(0);
    } else {
        dlg.SetSymbol(m_symbol);
        // Period 0 goes with the real symbol for types 27 and 28. Any other type gets the view's
        // own period, so on a period of 101 the dialog receives 101.
        dlg.SetHistoryType(record.type == 27 || record.type == 28 ? 0 : m_nHisType);
    }
    dlg.SetRecord(record);
    dlg.SetStyle(style);
    dlg.SetDividenMode(DividenMode{m_nDivMode, m_dateDiv});
    dlg.SetTAData(m_spData);
    // Type 21 is the kind edited with its text: the record holds it in narrow characters and the
    // dialog takes wide ones.
    if (record.type == 21) {
        dlg.SetText(XStr::ASC2UNC(record.text));
        dlg.SetTextMode(1);
    }
    if (dlg.DoModal() != IDOK) return;

    // Both halves go back under the same index and are saved before the broadcast, so that a
    // listener that reloads from the store finds the edited drawing there.
    pane->SetDrawStyle(dlg.GetStyle(), index);
    pane->SetDrawRecord(dlg.GetRecord(), index);
    pane->SaveDrawings();
    RepaintPane(pane);
    // The main pane's set is stored under no formula, so it is announced with an empty name. Any
    // other pane's set is keyed by its first formula.
    const std::string formula = pane == m_pStudy[0] ? std::string() : pane->GetFormulaName(0);
    if (CPageOwner* owner = PageOwnerOf(m_ownerFrame)) owner->BroadcastShowStudy(m_symbol, m_nHisType, formula);
}

// ---- data window ----

void CTAView::ShowDataWindow()
{
    if (!m_pDataDlg) {
        auto dlg = std::make_unique<CTADataDlg>(this);
        const RECT& first = *(m_vecShown.empty() ? m_pStudy[0] : m_vecShown[0])->GetRect();
        dlg->SetPosition(first.left + 40, first.top + 40);
        if (!dlg->CreateWindowed()) return;  // tried again next time
        m_pDataDlg = std::move(dlg);
    }
    // The window outlives a change of symbol, so its title is set again on each showing.
    m_pDataDlg->SetTitle(XStr::ASC2UNC(m_spData->m_csName));
    m_pDataDlg->ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
}

// The window is hidden and not destroyed, so ShowDataWindow can bring the same one back.
void CTAView::HideDataWindow()
{
    if (m_pDataDlg && m_pDataDlg->IsWindowVisible()) m_pDataDlg->ShowWindow(SW_HIDE);
}

void CTAView::UpdateDataWindow()
{
    if (!m_pDataDlg || !m_pDataDlg->IsWindowVisible() || GetDataSize() < 1) return;
    XWTAStudy* main = m_pStudy[0];
    TADataRecord record;
    // The pane counts its cross index from the first visible bar, so the sum is the index in the
    // data: first 200 and cross 15 read bar 215. If the record can't be filled, the window keeps
    // the one it has.
    if (!TAFillDataRecord(*m_spData, main->GetCrossIndex() + main->GetFirstIndex(), record)) return;
    record.symbol = m_symbol;
    record.title = XStr::ASC2UNC(m_spData->m_csName);
    // SetRecord below replaces the whole record, so the position is carried over from the old one.
    // Without this the new record would not hold it.
    record.left = m_pDataDlg->GetRecord().left;
    record.top = m_pDataDlg->GetRecord().top;
    record.historyType = m_nHisType;
    double value = 0;
    // The cursor value becomes 0 when the pane has none to give.
    record.cursorValue = main->GetCursorValue(&value) ? static_cast<float>(value) : 0;
    m_pDataDlg->SetRecord(record);
    m_pDataDlg->SetTitle(record.title);
    m_pDataDlg->RedrawIfVisible();
}

// ---- floating tip ----

void CTAView::ShowFloatTip(POINT point)
{
    XWTAStudy* main = m_pStudy[0];
    int bar = -1;
    // The bar stays -1 unless the pointer is on a K-line of the first shown pane and no drawing is
    // under way. The test for an empty list has to come first, since the later ones index its
    // first element.
    if (!m_vecShown.empty() && m_rcChart.PtInRect(point) && !main->IsDrawing() && m_vecShown[0]->HitTest(point) &&
        m_vecShown[0]->HitKLine(point))
        bar = main->GetFirstIndex() + main->IndexFromPoint(&point);
    // This catches the -1 and the empty slots after the newest bar: with 500 bars, 0 to 499 pass
    // and 500 hides the tip.
    if (bar < 0 || bar >= GetDataSize()) {
        HideFloatTip();
        return;
    }
    if (!m_pFloatDlg) {
        auto tip = std::make_unique<CTAFloatDlg>(m_spData, this);
        if (!tip->CreateWindowed()) return;
        m_pFloatDlg = std::move(tip);
    }
    // The tip sits a little right of and below the pointer so as not to lie under it: a pointer at
    // (300, 200) gives (302, 220) before the conversion to screen coordinates.
    POINT screen{point.x + 2, point.y + 20};
    ClientToScreen(&screen);
    // SWP_NOSIZE makes the two zeros count for nothing, so the tip moves but keeps its size.
    m_pFloatDlg->SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The current data object: the view replaces its own when the symbol's kind changes.
    m_pFloatDlg->SetBar(bar, m_spData);
    m_pFloatDlg->ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
}

void CTAView::HideFloatTip()
{
    if (m_pFloatDlg && m_pFloatDlg->IsWindowVisible()) m_pFloatDlg->ShowWindow(SW_HIDE);
}

bool CTAView::IsFloatTipShown() const { return m_pFloatDlg && m_pFloatDlg->IsWindowVisible(); }

bool CTAView::IsDataWindowShown() const { return m_pDataDlg && m_pDataDlg->IsWindowVisible(); }

// The drawing palette is left alone here, because HideDrawToolDlg also has to reset the tool and
// the command bar's entry.
void CTAView::HideCompanions()
{
    HideDataWindow();
    HideFloatTip();
}

// ---- dialogs ----

void CTAView::ShowRegionStats()
{
    XWTAStudy* main = m_pStudy[0];
    const int first = std::max(0, main->GetFirstIndex());
    // The empty slots after the newest bar are left out: with 500 bars, first 450 and 80 visible
    // slots, the count is min(80, 50) = 50.
    const int count = std::min(main->GetVisibleCount(), GetDataSize() - first);
    CTARegionDlg dlg(this);
    dlg.SetRange(m_spData, first, count);
    dlg.DoModal();
}

void CTAView::ShowXdrDlg()
{
    CXDRDlg dlg(this);
    dlg.SetXdrList(m_spData->m_vDividend);
    dlg.SetSymbol(m_symbol);
    dlg.DoModal();
}

void CTAView::GotoDate()
{
    CGotoDateDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const qen::xdate date = dlg.GetDate();
    const int n = GetDataSize();
    if (n < 1 || date.isempty() || !date.isvalid()) return;
    const int pos = XTAData::SearchDate(m_spData->GetDateTimeBuffer(), n, date, 2);
    // A position at or past the bar count means there is no bar to go to, and the chart stays
    // where it is.
    if (pos >= n) return;
    // The cross-hair goes to the bar before the one found: position 300 gives 299, and position 0
    // stays at 0.
    const int anchor = std::max(0, pos - 1);
    m_nVisible = std::min(m_nVisible, 240);
    // The anchor is put in the middle of at most 240 slots, so anchor 299 gives a first index of
    // 179. Near the start of the data the first index stops at 0.
    m_nFirst = std::max(0, anchor - m_nVisible / 2);
    UpdateVisibleRange(0);
    ShowCross(true);
    m_nCross = anchor;
    ApplyVisibleCount();
    ApplyFirstIndex();
    RecalcPanes();
    InvalidatePanes();
    // A move by zero keeps the cross-hair on the anchor, clamps it to the visible range and passes
    // it to the panes, the date axis and the linked state.
    MoveCross(0);
    if (!m_vecShown.empty()) {
        // The real pointer follows to the point the first shown pane reports, so that the next
        // mouse move does not start from the old place.
        POINT mouse = m_vecShown[0]->GetMousePoint();
        ClientToScreen(&mouse);
        ::SetCursorPos(mouse.x, mouse.y);
    }
}
