/*
 * Stacks one row of cells per period over a common date axis and ties the rows to the mouse point.
 * SetPeriods comes first: it decides which row stands for which period, and the calls that bring
 * dates, history type and items reach only the rows in use at that moment. Layout then gives the
 * rows and the axis the same left and right edges, so that their columns line up. A paint runs
 * through DrawContent, while the title, the cross and the date label are separate passes, the last
 * two working from m_mouse.
 */
#include "app/charts/xw_matrix_study.h"

#include "app/alerts/periods/period_names.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/draw_record.h"
#include "base/common/xstr.h"
#include "platform/winui/wnd.h"

#include <algorithm>

namespace {
constexpr int kPaneFont = 18;
constexpr int kAxisFont = 1;
constexpr int kRowNameFont = 12;
constexpr int kTextColor = 9;
constexpr int kBorderColor = 4;
constexpr int kCrossColor = 63;
constexpr int kLabelFill = 65;
constexpr int kTitleHeight = 16;
// The gap comes on top of this, so the first row's cells begin 18 + 4 = 22 pixels below the top.
constexpr int kRowsTop = 18;     // the first row's gap starts this far below the top
constexpr int kRowGap = 4;       // above every row
constexpr int kAxisHeight = 16;  // the date axis at the bottom
constexpr UINT kRightCentred = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;  // 0x26
constexpr int kNameGap = 2;     // between a row and its name
constexpr int kNameMargin = 4;  // right of a name

CString Wide(const std::string& text) { return XStr::ASC2UNC(text); }
}  // namespace

// All eight rows are created here whatever the number of periods, so Row(i) has an object for
// every index below kMaxRows. The title, the rows and the axis share m_labels, which the class
// declares ahead of them: it is built first and destroyed last.
XWMatrixStudy::XWMatrixStudy(CWnd* owner) : XWindow(owner), m_title(&m_labels), m_dateAxis(&m_labels) {
    m_font = XGetFont(kPaneFont);
    m_title.SetFont(m_font);
    m_dateAxis.SetFont(XGetFont(kAxisFont));
    m_dateAxis.SetLabelMode(XChartTime::kDays);
    for (auto& row : m_rows) row = std::make_unique<XChartMatrix>(&m_labels);
}

XWMatrixStudy::~XWMatrixStudy() = default;

// The owner may set more periods than there are rows: ten periods give 8. The loops over this
// count can therefore index both m_periods and m_rows with the same i.
int XWMatrixStudy::RowsInUse() const { return std::min(static_cast<int>(m_periods.size()), kMaxRows); }

// Rows not in use get the symbol as well, so a longer period list set later finds it in place.
void XWMatrixStudy::SetSymbol(const symbol_info& symbol) {
    m_symbol = symbol;
    for (auto& row : m_rows) row->SetSymbol(symbol);
}

void XWMatrixStudy::SetPeriods(const std::vector<unsigned short>& periods) {
    m_periods = periods;
    for (int i = 0; i < RowsInUse(); ++i) Row(i).SetPaneType(static_cast<short>(m_periods[static_cast<size_t>(i)]));
    Layout();
}

// Only the rows in use at the time get the type, so the call belongs after SetPeriods.
void XWMatrixStudy::SetHistoryType(short type) {
    m_historyType = type;
    for (int i = 0; i < RowsInUse(); ++i) Row(i).SetItemType(type);
}

void XWMatrixStudy::SetDates(const qen::xdatetime* times, int n) {
    if (!times || n <= 0) return;
    m_dates.assign(times, times + n);
    for (int i = 0; i < RowsInUse(); ++i) Row(i).SetColumnTimes(m_dates);
    m_dateAxis.Clear();
    m_dateAxis.SetFirstIndex(0);
    m_dateAxis.SetTimes(times, n);
}

// The search stops at the first match. If a period is listed twice, its second row is left alone
// here, while ResetPeriod clears both.
bool XWMatrixStudy::SetPeriodData(unsigned short period, const std::vector<XChartMatrix::Item>& items) {
    for (int i = 0; i < RowsInUse(); ++i) {
        if (m_periods[static_cast<size_t>(i)] != period) continue;
        XChartMatrix& row = Row(i);
        row.SetPaneType(static_cast<short>(period));
        // Cleared before the check for items, so an empty list blanks the row and still counts as
        // success.
        row.Clear();
        if (!items.empty()) row.SetItems(items);
        return true;
    }
    return false;
}

void XWMatrixStudy::ResetPeriod(unsigned short period) {
    for (int i = 0; i < RowsInUse(); ++i)
        if (m_periods[static_cast<size_t>(i)] == period) Row(i).Clear();
}

void XWMatrixStudy::ClearRows() {
    for (int i = 0; i < RowsInUse(); ++i) Row(i).Clear();
}

bool XWMatrixStudy::BuildTitle() {
    const COLORREF color = XGetColor(kTextColor);
    m_title.Clear();
    m_title.SetText(0, Wide(m_caption + " " + m_name), color, 0);
    for (const unsigned short period : m_periods) m_title.SetText(period, Wide(GetHisTypeName(period)), color, 0);
    return true;
}

bool XWMatrixStudy::MoveCrossToDate(unsigned short period, qen::xdatetime time) {
    for (int i = 0; i < RowsInUse(); ++i) {
        // Periods are compared by number but tried in row order: with rows 5, 3, 8 and a request
        // for 4, the row of 5 is tried first and then that of 8.
        if (m_periods[static_cast<size_t>(i)] < period) continue;
        POINT centre{};
        if (!Row(i).CellCenterOf(time, &centre)) continue;
        if (centre.x == m_mouse.x && centre.y == m_mouse.y) return false;
        m_mouse = centre;
        return true;
    }
    return false;
}

void XWMatrixStudy::SetTimeMargins(int left, int right) {
    if (left == m_axisLeftMargin && right == m_axisRightMargin) return;
    m_axisLeftMargin = left;
    m_axisRightMargin = right;
    m_dateAxis.SetMargins(left, right);
}

// The periods, the title and m_dates stay; the next paint hands the same dates to the rows again.
void XWMatrixStudy::Clear() {
    m_dateAxis.Clear();
    ClearRows();
}

void XWMatrixStudy::SetParams(int32_t left, int32_t right) {
    m_leftInset = left;
    m_rightInset = right;
}

// Rows and axis need the same count, or a date would no longer stand under its cells.
void XWMatrixStudy::SetVisibleCount(int count) {
    for (auto& row : m_rows) row->SetVisibleCount(count);
    m_dateAxis.SetVisibleCount(count);
}

// A name right-aligned in a column too narrow for it loses its first characters ("120分钟").
int XWMatrixStudy::LabelColumnWidth() const {
    CClientDC dc(m_owner && m_owner->GetSafeHwnd() ? m_owner : nullptr);
    CFont* font = XGetFont(kRowNameFont);
    // The names must be measured in the font DrawContent draws them with, or the column would not
    // fit them.
    XFontSelector selected(font ? &dc : nullptr, font);
    int widest = 0;
    for (int i = 0; i < RowsInUse(); ++i)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(Wide(GetHisTypeName(m_periods[static_cast<size_t>(i)]))).cx));
    // With an inset of 40, a widest name of 50 makes the column 50 + 2 + 4 = 56, while a name of
    // 30 needs only 36 and the inset stands.
    return std::max(m_rightInset, widest + kNameGap + kNameMargin);
}

void XWMatrixStudy::Layout() {
    const CRect& r = m_rect;
    m_labels.SetBounds(r);
    m_title.SetRect(CRect(r.left, r.top, r.right, r.top + kTitleHeight));
    m_labelColumn = LabelColumnWidth();
    const LONG left = r.left + m_leftInset, right = r.right - m_labelColumn;
    if (const int n = RowsInUse(); n > 0) {
        LONG y = r.top + kRowsTop;
        // Whole pixels only: a pane 316 high with four rows gives (316 - 16 - 16 - 18) / 4 = 66
        // per row, and the 2 pixels left over stay free above the axis. The check on n also keeps
        // this from dividing by zero.
        const LONG h = (r.bottom - kAxisHeight - kRowGap * n - y) / n;
        for (int i = 0; i < n; ++i) {
            y += kRowGap;
            Row(i).SetRect(CRect(left, y, right, y + h));
            y += h;
        }
    }
    m_dateAxis.SetRect(CRect(left, r.bottom - kAxisHeight, right, r.bottom));
}

int XWMatrixStudy::OnMouseMove(UINT flags, int x, int y) { return XWindow::OnMouseMove(flags, x, y) ? 1 : 0; }

void XWMatrixStudy::DrawContent(CDC* dc) {
    m_labels.Clear();
    XWindow::DrawContent(dc);
    {
        XFontSelector font(dc, XGetFont(kRowNameFont));
        const COLORREF oldColor = dc->SetTextColor(XGetColor(kTextColor));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        m_drawnNames.Clear();
        for (int i = 0; i < RowsInUse(); ++i) {
            XChartMatrix& row = Row(i);
            // Handing the dates over on every paint also covers rows that came into use after
            // SetDates.
            row.SetColumnTimes(m_dates);
            row.Draw(dc);
            const RECT& cells = row.GetRect();
            CRect name(cells.right + kNameGap, cells.top, m_rect.right - kNameMargin, cells.bottom);
            m_drawnNames.Draw(dc, Wide(GetHisTypeName(m_periods[static_cast<size_t>(i)])), name, kRightCentred);
        }
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
    }
    m_dateAxis.Draw(dc);
    CPen pen(PS_SOLID, 1, XGetColor(kBorderColor));
    XPenSelector keep(dc, &pen);
    const LONG axisTop = m_dateAxis.GetRect().top;
    dc->MoveTo(m_rect.left, axisTop);
    dc->LineTo(m_rect.right, axisTop);
    // Uses the width of the last layout instead of measuring again, so the line stands exactly at
    // the rows' right edge.
    const LONG column = m_rect.right - m_labelColumn;
    dc->MoveTo(column, m_rect.top);
    dc->LineTo(column, m_rect.bottom);
}

void XWMatrixStudy::DrawOverlay(CDC* screen) { m_title.Draw(screen); }

void XWMatrixStudy::DrawCross(CDC* screen) {
    CPen pen(PS_SOLID, 1, XGetColor(kCrossColor));
    XPenSelector keep(screen, &pen);
    const CRect area(m_rect.left, m_rect.top + kTitleHeight, m_rect.right, m_rect.bottom - kAxisHeight);
    if (m_mouse.x < area.left || m_mouse.x > area.right) return;
    screen->MoveTo(m_mouse.x, area.top + 1);
    screen->LineTo(m_mouse.x, area.bottom - 1);
    // The vertical line is already drawn when only x lies in the area, so it also follows the
    // mouse over the title or the date axis. The horizontal one needs the whole point inside.
    if (!area.PtInRect(m_mouse)) return;
    screen->MoveTo(area.left + 1, m_mouse.y);
    screen->LineTo(area.right - 1, m_mouse.y);
}

// Minute periods show a two-digit year and the time, so 2009 appears as 09; the others show four
// digits and no time. The weekday table starts with Sunday, and the remainder by 7 turns a 7 into
// that first entry.
CString XWMatrixStudy::DateLabel(unsigned short period, const qen::xdatetime& time) {
    static const wchar_t* const kWeekDays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
    int32_t day = 0;
    // A date that does not convert counts as a Sunday.
    const int weekDay = qen::xdate::Jul_fromDate(day, time.get_date()) ? qen::xdate::Jul_getWeekDay(day) % 7 : 0;
    CString text;
    if (IsMinuteHistoryType(period))
        text.Format(L"%02d/%02d/%02d/%ls %02d:%02d", time.get_year() % 100, time.get_month(), time.get_day(),
                    kWeekDays[weekDay], time.get_hour(), time.get_minute());
    else
        text.Format(L"%04d/%02d/%02d/%ls", time.get_year(), time.get_month(), time.get_day(), kWeekDays[weekDay]);
    return text;
}

void XWMatrixStudy::DrawInfo(CDC* screen) {
    unsigned short period = 0;
    qen::xdatetime time;
    for (int i = 0; i < RowsInUse(); ++i) {
        if (Row(i).HitTest(&m_mouse) != XChartObject::kInside) continue;
        period = m_periods[static_cast<size_t>(i)];
        Row(i).CellAt(m_mouse, &time, nullptr);
    }
    // Period 0 means that no row was hit; the time stays empty when the hit row gave none for the
    // point.
    if (period == 0 || time.isempty()) return;
    const CString text = DateLabel(period, time);
    XFontSelector font(screen, m_dateAxis.GetFont());
    const int width = screen->GetTextExtent(text).cx;
    RECT axis;
    m_dateAxis.GetDrawRect(&axis);
    CRect box(m_mouse.x, axis.top, m_mouse.x + width + 2, axis.bottom);
    // Flips the box to the left of the mouse when it would pass the axis's end: with the mouse at
    // 950, a text 80 wide and the end at 1000, the box would reach 1032 and takes 868 to 950
    // instead.
    if (box.right > axis.right) box.SetRect(m_mouse.x - width - 2, axis.top, m_mouse.x, axis.bottom);
    DrawCursorLabelBox(screen, box, text, XGetColor(kLabelFill), XGetColor(kBorderColor), XGetColor(kTextColor));
}
