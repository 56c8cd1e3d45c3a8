/*
 * Draws a list of items in pages of one or more columns under an optional title. Layout turns the
 * pane's rectangle into the list area, column count and row count kept in m_pages, and drawing
 * relies on those, so Layout has to run again when the size or title changes. DrawContent shifts
 * the origin and paints the background, then DrawList walks the items and leaves each one to
 * DrawItem.
 */
#include "app/charts/xw_paged_list.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "base/common/xstr.h"
#include "data/xtickdata.h"

namespace {

constexpr int kBackground = 1;
constexpr int kPastPage = 2;
constexpr int kLines = 22;
constexpr int kText = 9;
constexpr int kPaneFont = 18, kTitleFont = 20;

}  // namespace

XWPagedList::XWPagedList(CWnd* owner, int rowHeight, int mostColumns, int narrowestColumn, int priceDigits)
    : XWindow(owner),
      m_priceDigits(priceDigits),
      m_rowHeight(rowHeight),
      m_mostColumns(mostColumns),
      m_narrowestColumn(narrowestColumn),
      m_labels(std::make_unique<XLabelLayout>()),
      m_title(std::make_unique<XChartTitle>(m_labels.get())) {
    m_bkColor = XGetColor(kBackground);
    m_font = XGetFont(kPaneFont);
    m_title->SetFont(XGetFont(kTitleFont));
}

XWPagedList::~XWPagedList() = default;

void XWPagedList::SetTitleTexts(const XTickData& data, const wchar_t* caption) {
    m_title->Clear();
    const COLORREF text = XGetColor(kText);
    m_title->SetText(0, XStr::ASC2UNC(data.m_symbol.code), text, 0);
    m_title->SetText(1, XStr::ASC2UNC(m_name), text, 0);
    m_title->SetText(2, caption, text, 0);
}

void XWPagedList::ClearTitle() { m_title->Clear(); }

void XWPagedList::ResetPaging() {
    m_pages.page = 0;
    ClearTitle();
}

// Only the background is cached; DrawList looks up its other colours at each paint.
void XWPagedList::ApplyColors() { m_bkColor = XGetColor(kBackground); }

void XWPagedList::Layout() {
    m_labels->SetBounds(m_rect);
    const CRect& r = m_rect;
    if (m_titleShown) {
        m_title->SetRect(CRect(r.left, r.top, r.right, r.top + kTitleHeight));
        m_pages.list.SetRect(r.left, r.top + kTitleHeight + 1, r.right, r.bottom);
        m_pages.columns = XPagedColumns::Fit(m_pages.list.Width(), m_mostColumns, m_narrowestColumn);
    } else {
        m_pages.list = r;
        // Without the title the list takes the whole pane as a single column, whatever the column
        // limits are.
        m_pages.columns = 1;
    }
    // Comes last because it needs the list height just set.
    m_pages.rows = FitRows(m_pages.list.Height());
    Invalidate();
}

void XWPagedList::DrawContent(CDC* dc) {
    m_labels->Clear();
    // The layout is in the owner's coordinates; the buffer starts at the pane's corner.
    const int saved = dc->SaveDC();
    dc->OffsetViewportOrg(-m_rect.left, -m_rect.top);
    if (m_bkColor != kNoColor) dc->FillSolidRect(&m_rect, m_bkColor);
    DrawList(dc);
    dc->RestoreDC(saved);
}

void XWPagedList::DrawList(CDC* dc) {
    // Nothing fits, so there is nothing to draw.
    if (m_pages.columns < 1 || m_pages.rows < 1) return;
    XFontSelector font(dc, m_font);
    dc->SetTextColor(XGetColor(kText));
    dc->SetBkMode(TRANSPARENT);
    const int count = ItemCount();
    int next = m_pages.ClampedFirst(count);
    const CRect& list = m_pages.list;
    // Pages after the first get their own background, painted before any lines or items so as not
    // to cover them.
    if (m_pages.page > 0) dc->FillSolidRect(&list, XGetColor(kPastPage));
    CPen pen(PS_SOLID, 1, XGetColor(kLines));
    XPenSelector keep(dc, &pen);
    if (m_titleShown) {
        // The top and bottom edges of the first row.
        for (int y : {list.top, list.top + m_rowHeight}) {
            dc->MoveTo(list.left, y);
            dc->LineTo(list.right, y);
        }
    }
    for (int j = 0; j < m_pages.columns; ++j) {
        const CRect column = m_pages.Column(j);
        BeginColumn(dc, column);
        int top = column.top;
        if (HasHeaderRow()) {
            DrawHeader(dc, CRect(column.left, top, column.right, top + m_rowHeight));
            // The header uses up one row, so the row count from FitRows must leave room for it.
            top += m_rowHeight;
            // Separators go only between columns, so the last column has none.
            if (j + 1 < m_pages.columns) {
                dc->MoveTo(column.right, list.top);
                dc->LineTo(column.right, list.bottom);
            }
        }
        // next carries on from column to column: with 20 rows and a start at item 40, the first
        // column shows 40 to 59 and the second starts at 60. When items run out, the remaining
        // rows stay blank.
        for (int row = 0; row < m_pages.rows && next < count; ++row, ++next)
            DrawItem(dc, CRect(column.left, top + row * m_rowHeight, column.right, top + (row + 1) * m_rowHeight), next);
    }
}

void XWPagedList::DrawOverlay(CDC* dc) {
    if (m_titleShown) m_title->Draw(dc);
}
