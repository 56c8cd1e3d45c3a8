// The ranking board's creation, layout, drawing, cells and activation.
#include "app/lists/rankings/integrate_sort_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/lists/rankings/ranking_board_lists.h"
#include "base/common/xstr.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CNIntegrateSortView, CBaseView)

using ranking_board::kListCount;

namespace {

constexpr DWORD kSheetStyle = 5240;
constexpr int kFont = 20, kRowHeight = 24;
constexpr COLORREF kTitleColor = RGB(34, 184, 221);

}  // namespace

CNIntegrateSortView::CNIntegrateSortView()
    // Every list fetches the same items: the colours' bases, the shown items and the rankings'.
    : m_items{106, 320, 104, 198, 103, 202, 250, 196, 214, 216, 251, 341}
{
}

CNIntegrateSortView::~CNIntegrateSortView() = default;

// All sources are made before the first sheet, because a sheet that has its delegate set can call
// GetCell, which indexes m_sources without checking its size. A sheet joins m_sheets only once it
// is fully set up, so Ready() stays false until the ninth is in. A sheet that cannot be created
// returns -1, which makes the creation of the whole view fail.
int CNIntegrateSortView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    for (int n = 0; n < kListCount; ++n) m_sources.push_back(std::make_unique<CQuoteListSource>());
    for (int n = 0; n < kListCount; ++n) {
        auto sheet = std::make_unique<CVRSheetWnd>();
        if (!sheet->Create(WS_CHILD | WS_VISIBLE, kSheetStyle, CRect(0, 0, 610, 310), this, kFirstSheetId + n)) return -1;
        if (CFont* font = XGetFont(kFont)) {
            sheet->SetHeaderTextFont(font);
            sheet->SetTextFont(font);
        }
        // The sheets show no header of their own; OnDraw paints each list's title in the strip
        // that RecalcLayout keeps free above the sheet.
        sheet->SetHeaderHeight(0);
        sheet->SetItemDefaultHeight(kRowHeight);
        sheet->SetDelegate(this);
        ApplySheetColors(*sheet);
        m_sheets.push_back(std::move(sheet));
    }
    return 0;
}

// Colours are looked up by index at the time of the call and copied into the sheet, so Redraw has
// to run this again before a changed palette shows. The selected row gets the same background as
// the others.
void CNIntegrateSortView::ApplySheetColors(CVRSheetWnd& sheet)
{
    sheet.SetTextColor(XGetColor(11));
    sheet.SetHeaderTextColor(XGetColor(10));
    sheet.SetHeaderBkColor(XGetColor(1));
    sheet.SetBkColor(XGetColor(1));
    sheet.SetSelectedBkColor(XGetColor(1));
    sheet.UpdateSkin();
}

void CNIntegrateSortView::Redraw()
{
    for (auto& sheet : m_sheets) ApplySheetColors(*sheet);
    InvalidateClient();
}

void CNIntegrateSortView::InvalidateClient()
{
    CBaseView::InvalidateClient();
    RedrawSheets();
}

void CNIntegrateSortView::RedrawSheets()
{
    for (auto& sheet : m_sheets)
        if (sheet->m_hWnd) sheet->RedrawClient();
}

void CNIntegrateSortView::RecalcLayout()
{
    const int old_height = m_clientHeight;
    CRect client;
    GetClientRect(&client);
    m_clientHeight = client.Height();
    // The sheets ask for their bars while they are being made: no layout until all nine exist.
    if (client.Height() == 0 || !Ready()) return;
    // The inner edges serve both as cell borders here and as the grid lines in OnDraw. A width of
    // 900 gives 0, 300, 600 and 900.
    m_columnEdges = ranking_board::GridEdges(client.Width());
    m_rowEdges = ranking_board::GridEdges(client.Height());
    for (int n = 0; n < kListCount; ++n) {
        // Lists fill the grid row by row: list 5 lands in row 1, column 2.
        const size_t r = static_cast<size_t>(n / 3), c = static_cast<size_t>(n % 3);
        CRect cell(m_columnEdges[c], m_rowEdges[r], m_columnEdges[c + 1], m_rowEdges[r + 1]);
        // The one-pixel margin keeps the child sheets off the grid lines. With a client of 900 by
        // 600, list 4 has the cell 300 to 600 by 200 to 400, which shrinks to 301 to 599 by 201 to
        // 399; its title takes 201 to 225 and its sheet the remaining 174 pixels.
        cell.DeflateRect(1, 1);
        m_titleRects[static_cast<size_t>(n)] = CRect(cell.left, cell.top, cell.right, cell.top + kTitleHeight);
        m_sheets[static_cast<size_t>(n)]->MoveWindow(cell.left, cell.top + kTitleHeight, cell.Width(),
                                                     cell.Height() - kTitleHeight, TRUE);
    }
    // The number of rows that fit depends on the height. This must come after the MoveWindow
    // calls, since SetupColumns and ResetRows measure the sheets at their new size.
    if (client.Height() != old_height) {
        SetupColumns();
        ResetRows();
        UpdateLists();
        RegisterVisibleSymbols();
    }
    InvalidateClient();
}

void CNIntegrateSortView::SetupColumns()
{
    for (int n = 0; n < kListCount; ++n) {
        CVRSheetWnd& sheet = *m_sheets[static_cast<size_t>(n)];
        // Old columns go first, so that repeated layouts do not pile up further sets of four.
        sheet.DeleteAllColumns(FALSE);
        CRect client;
        sheet.GetClientRect(&client);
        // Four columns of an equal share of the sheet's width.
        const int width = client.Width() / 4;
        // The first three items are the same in all lists and the fourth is the list's own, such
        // as 202 for list 0. GetCell uses the column's param as the item to look up.
        const unsigned short items[] = {2, 3, 103, ranking_board::Lists()[static_cast<size_t>(n)].shown};
        const WORD aligns[] = {2, 2, 1, 1};
        for (int c = 0; c < 4; ++c) {
            sheet.InsertColumn(c, L"!!", 0, aligns[c], width);
            sheet.SetColumnParam(c, items[c]);
        }
    }
}

// Each sheet gets just as many rows as fit on one page, with a negative count taken as zero. The
// sheet's selection is dropped, while m_selectedList and m_selectedRow keep their values for
// FocusSelected.
void CNIntegrateSortView::ResetRows()
{
    for (auto& sheet : m_sheets) {
        const int rows = std::max(0, sheet->GetPageRowCount());
        sheet->SetItemCount(rows);
        sheet->UnSelectItem();
    }
}

void CNIntegrateSortView::OnDraw(CDC* dc)
{
    if (!dc) return;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, XGetColor(1));
    CPen pen(PS_SOLID, 1, XGetColor(4));
    CPen* old_pen = dc->SelectObject(&pen);
    // Only edges 1 and 2 are drawn, as 0 and 3 are the borders of the client area.
    for (const size_t i : {size_t{1}, size_t{2}}) {
        dc->MoveTo(m_columnEdges[i], client.top);
        dc->LineTo(m_columnEdges[i], client.bottom);
        dc->MoveTo(client.left, m_rowEdges[i]);
        dc->LineTo(client.right, m_rowEdges[i]);
    }
    // The old pen goes back before the local one is destroyed, because a GDI object must not be
    // deleted while it is selected.
    dc->SelectObject(old_pen);
    CFont* old_font = nullptr;
    if (CFont* font = XGetFont(kFont)) old_font = dc->SelectObject(font);
    dc->SetTextColor(kTitleColor);
    dc->SetBkMode(TRANSPARENT);
    for (int n = 0; n < kListCount; ++n) {
        CRect title = m_titleRects[static_cast<size_t>(n)];
        // Titles are stored as UTF-8 and reach the wide-character DrawText by way of GBK.
        dc->DrawText(XStr::ASC2UNC(XStr::UTF82GBK(ranking_board::Lists()[static_cast<size_t>(n)].title)), &title,
                     DT_SINGLELINE | DT_CENTER | DT_BOTTOM);
    }
    if (old_font) dc->SelectObject(old_font);
}

bool CNIntegrateSortView::GetCell(UINT sheet_id, int row, int column, DWORD param, VRSheetCell* cell)
{
    // Sheet ids run on from kFirstSheetId in list order, so 200433 is list 4. Ids outside the nine
    // lists are refused before they can index m_sources.
    const int n = static_cast<int>(sheet_id) - static_cast<int>(kFirstSheetId);
    if (n < 0 || n >= kListCount || !cell) return false;
    if (column == -1) {
        cell->icon = 0;
        cell->text = CString();
        return true;
    }
    // A value that keeps the row's colour (the ratios) leaves -1: the sheet's own text colour.
    COLORREF colour = static_cast<COLORREF>(-1);
    // When the source has no text for the cell, its text colour is left as the caller set it.
    if (m_sources[static_cast<size_t>(n)]->GetCellText(row, static_cast<unsigned short>(param), cell->text, colour))
        cell->textColor = static_cast<int>(colour);
    cell->background = -1;
    return true;
}

// ---- activation ----

void CNIntegrateSortView::Activate()
{
    CBaseView::Activate();
    FocusSelected();
    // The null callback makes the timer arrive as WM_TIMER messages at this window; it runs until
    // Deactivate kills it.
    SetTimer(kRefreshTimer, kRefreshPeriodMs, nullptr);
}

void CNIntegrateSortView::Deactivate()
{
    KillTimer(kRefreshTimer);
    CBaseView::Deactivate();
}

void CNIntegrateSortView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    FocusSelected();
}

void CNIntegrateSortView::FocusSelected()
{
    if (!Ready()) return;
    CVRSheetWnd& sheet = *m_sheets[static_cast<size_t>(m_selectedList)];
    if (!sheet.m_hWnd) return;
    sheet.SetFocus();
    // The remembered row may lie past the end after a layout with fewer rows, in which case the
    // sheet gets the focus but no selection.
    if (m_selectedRow >= 0 && m_selectedRow < sheet.GetItemCount()) sheet.SelectItem(m_selectedRow);
}

// Symbols are added behind those already in the vector. Each selected row is read as a range of
// one row, and a row for which the source yields nothing is skipped.
void CNIntegrateSortView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    if (!Ready()) return;
    CVRSheetWnd& sheet = *m_sheets[static_cast<size_t>(m_selectedList)];
    CQuoteListSource& source = *m_sources[static_cast<size_t>(m_selectedList)];
    for (int i = 0; i < sheet.GetSelectedItemCount(); ++i) {
        std::vector<symbol_info> one;
        const int row = sheet.GetSelectedItem(i);
        if (source.GetRowSymbols(row, row, one)) symbols.insert(symbols.end(), one.begin(), one.end());
    }
}
