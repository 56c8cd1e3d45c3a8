/*
 * Shows symbols as rows against a shared run of bar times, with coloured cells that an
 * asynchronous calculator computes. RebuildColumns reads the times of the column symbol into
 * m_columnTimes, then the visible rows are submitted and whatever results exist are matched to
 * those times and written into the sheet. An entry's position in m_columnTimes plus kFixedColumns
 * gives its sheet column, so times and sheet columns have to change together. Data events and
 * changed settings both lead back to RebuildColumns, while scrolling and resizing only refresh
 * rows.
 */
#include "app/formulas/matrix/matrix_grid_view.h"

#include "app/alerts/periods/period_names.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/matrix/matrix_bar_match.h"
#include "app/pages/lent_scroll_bars.h"
#include "app/pages/scroll_bar_skins.h"
#include "app/shell/event_man.h"
#include "base/common/xstr.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "platform/winui/menu.h"
#include "quote/module/q_events.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace {

constexpr DWORD kSheetStyle = 13339;
constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 22;
constexpr int kTitleIndent = 6;
constexpr int kDateColumnWidth = 22;

CString ColumnTime(const qen::xdatetime& t, bool with_time)
{
    CString text;
    if (with_time) text.Format(L"%d年%d月%d日 %d:%02d", t.get_year(), t.get_month(), t.get_day(), t.get_hour(), t.get_minute());
    else text.Format(L"%d年%d月%d日", t.get_year(), t.get_month(), t.get_day());
    return text;
}

struct PeriodEntry {
    UINT command;
    const wchar_t* text;
    uint16_t period;
};
// The period menu is built from this table and its commands are looked up in it again, so one new
// row serves both.
constexpr PeriodEntry kPeriods[] = {{6351, L"5分钟", 2},  {6352, L"15分钟", 3}, {6353, L"30分钟", 4}, {6354, L"60分钟", 5},
                                    {6364, L"120分钟", 6}, {6355, L"日线", 101}, {6356, L"周线", 102}};

struct ModeEntry {
    UINT command;
    const wchar_t* text;
    uint8_t mode;
};
constexpr ModeEntry kModes[] = {{6194, L"前复权", 1}, {6193, L"不复权", 0}, {6195, L"后复权", 2}};

constexpr UINT kFirstColumnsCommand = 39003;
// A choice's command is kFirstColumnsCommand plus its index, giving 39003 to 39006; a further
// entry would also take command 39007.
constexpr int kColumnChoices[] = {36, 48, 60, 72};

struct PageEntry {
    UINT command;
    const wchar_t* text;
};
constexpr PageEntry kPages[] = {{4402, L"分时图"}, {4403, L"技术分析"}, {4417, L"个股矩阵"}, {4405, L"多股同列"}, {4406, L"多周期同列"}};

}  // namespace

CMatrixGridView::CMatrixGridView() { m_divMode.mode = 1; }

CMatrixGridView::~CMatrixGridView() = default;

// The calculator is one shared instance, so its results are found again by the request and not
// through anything kept in this view.
TAF_AsynCalc& CMatrixGridView::Calculator() { return boost::serialization::singleton<TAF_AsynCalcMatrix>::get_mutable_instance(); }

// ---- creation ----

int CMatrixGridView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    if (m_sheet.Create(WS_CHILD | WS_VISIBLE, kSheetStyle, CRect(0, 0, 610, 310), this, SheetId())) {
        m_sheet.SetHeaderHeight(kHeaderHeight);
        if (CFont* font = XGetFont(kTitleFont)) {
            m_sheet.SetHeaderTextFont(font);
            m_sheet.SetTextFont(font);
            m_sheet.SetItemDefaultHeight(kRowHeight);
        }
    }
    Redraw();
    // Opening the view and changing a setting read the bars with mode 1, the data events with mode
    // 0.
    RebuildColumns(1);
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    // The skins are applied again because Redraw above ran before the two bars had windows. The
    // bars start hidden and appear when the sheet asks for them through SSBR_SHOW.
    ApplyScrollBarSkins(m_hBar, m_vBar);
    return 0;
}

void CMatrixGridView::OnDestroy()
{
    if (m_hBar.m_hWnd) m_hBar.DestroyWindow();
    if (m_vBar.m_hWnd) m_vBar.DestroyWindow();
    CBaseView::OnDestroy();
}

// ---- look and layout ----

void CMatrixGridView::Redraw()
{
    if (m_sheet.m_hWnd) {
        m_sheet.SetTextColor(XGetColor(9));
        m_sheet.SetHeaderTextColor(XGetColor(10));
        m_sheet.SetHeaderBkColor(XGetColor(1));
        m_sheet.SetBkColor(XGetColor(1));
        m_sheet.SetGridLine(PS_SOLID, 1, XGetColor(4));
        m_sheet.SetSelectedBkColor(XGetColor(2));
        m_sheet.UpdateSkin();
        // Cells without a result carry copies of the sheet's colours written by FillRow, so new
        // default colours alone would not reach them.
        RefreshRows();
    }
    ApplyScrollBarSkins(m_hBar, m_vBar);
    RecalcLayout();
}

void CMatrixGridView::RecalcLayout()
{
    if (!m_hWnd) return;
    CRect c;
    GetClientRect(&c);
    m_rcClient = c;
    m_rcTitle = CRect(c.left, c.top, c.right, c.top + kTitleHeight);
    // A hidden bar counts as zero size, which gives its strip to the sheet. With both bars
    // visible, each one stops short of the bottom right corner.
    const int h_height = m_hBar.m_hWnd && m_hBar.IsWindowVisible() ? kHBarHeight : 0;
    const int v_width = m_vBar.m_hWnd && m_vBar.IsWindowVisible() ? kVBarWidth : 0;
    if (h_height) m_hBar.MoveWindow(c.left, c.bottom - kHBarHeight, c.Width() - v_width, kHBarHeight);
    if (v_width) m_vBar.MoveWindow(c.right - kVBarWidth, c.top + kTitleHeight, kVBarWidth, c.bottom - h_height - (c.top + kTitleHeight));
    if (!m_sheet.m_hWnd) return;
    const CRect sheet(c.left, c.top + kTitleHeight, c.right - v_width, c.bottom - h_height);
    m_sheet.MoveWindow(sheet);
    // More or fewer rows are visible now.
    if (sheet.Height() != m_sheetHeight) {
        // Stored before the refresh, so that a layout run in the course of it finds the height
        // unchanged and does not refresh once more.
        m_sheetHeight = sheet.Height();
        RefreshRows();
    }
}

CString CMatrixGridView::GetTitleText()
{
    CString text = TitleHead();
    text += XStr::ASC2UNC(GetHisTypeName(m_hisType)) + L"线 ";
    switch (m_divMode.mode) {
        case 1: text += L"前复权 "; break;
        case 2: text += L"后复权 "; break;
        case 0: text += L"不复权 "; break;
        default: break;
    }
    if (!m_columnTimes.empty()) {
        // The first column decides for the whole range: when its time part is empty, both ends are
        // shown as dates only.
        const bool with_time = !m_columnTimes.front().get_time().isempty();
        text += L"时间范围[" + ColumnTime(m_columnTimes.front(), with_time) + L" - " + ColumnTime(m_columnTimes.back(), with_time) + L"]";
    }
    return text;
}

void CMatrixGridView::OnDraw(CDC* dc)
{
    dc->FillSolidRect(m_rcTitle, XGetColor(1));
    CFont* old_font = dc->SelectObject(XGetFont(kTitleFont));
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF old_color = dc->SetTextColor(XGetColor(9));
    CRect at = m_rcTitle;
    at.left += kTitleIndent;
    dc->DrawText(GetTitleText(), -1, &at, DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(old_color);
    dc->SetBkMode(old_mode);
    // SelectObject returns null when the title font is missing; then nothing was replaced and
    // nothing needs restoring.
    if (old_font) dc->SelectObject(old_font);
}

void CMatrixGridView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    // The sheet takes the focus so that keyboard input goes to the grid and not to the frame
    // around it.
    if (activate && m_sheet.m_hWnd) m_sheet.SetFocus();
}

// ---- scroll bars and sheet notices ----

int CMatrixGridView::OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // When a host takes the request, its answer is passed on and the view's own bars stay
    // untouched.
    if (int lent = 0; PassToLendingHost(*this, &m_sheet, bar, request, &lent)) return lent;
    CSScrollBar& own = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &own; break;
        case SSBR_SHOW:
            if (own.m_hWnd) own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            // Showing or hiding a bar changes the room left for the sheet, so the layout follows
            // at once.
            RecalcLayout();
            break;
        case SSBR_SETINFO: request->nValue = 0; break;
        default: break;
    }
    return 0;
}

LRESULT CMatrixGridView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarCtrl(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    // The bars are children of this view and report to it, while the scroll position belongs to
    // the sheet; the messages are therefore handed on.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_sheet.m_hWnd) return m_sheet.SendMessage(message, wp, lp);
    return CBaseView::WindowProc(message, wp, lp);
}

BOOL CMatrixGridView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* note = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
    if (static_cast<UINT>(wp) != SheetId() || !note) return CBaseView::OnNotify(wp, lp, result);
    *result = 0;
    switch (note->hdr.code) {
        case SSN_RBUTTONDOWN: {
            // The notice gives the point in the sheet's client coordinates. It goes through screen
            // coordinates to become a point of this view, which is what ShowRowMenu gets.
            CPoint at(note->nValue4, note->nValue5);
            m_sheet.ClientToScreen(&at);
            ScreenToClient(&at);
            ShowRowMenu(note->nValue1, at);
            break;
        }
        // A click on a header scrolls to the top. The message is posted, so it reaches WindowProc,
        // and from there the sheet, only after the sheet has finished its own click handling.
        case SSN_COLUMNCLICK: PostMessage(WM_VSCROLL, SB_TOP, 0); break;
        case SSN_HSCROLLED: m_sheet.RedrawClient(); break;
        // Only visible rows are calculated and filled, so rows that have just scrolled in still
        // need their cells.
        case SSN_VSCROLLED: RefreshRows(); break;
        default: OnRowNotice(note->hdr.code, note->nValue1); break;
    }
    return TRUE;
}

// Returns null without a sheet, for an invalid row and for a row that has no data attached;
// callers have to test for it.
tagMatrixItemData* CMatrixGridView::ItemAt(int row) const
{
    if (!m_sheet.m_hWnd || !m_sheet.IsValidItem(row)) return nullptr;
    return static_cast<tagMatrixItemData*>(m_sheet.GetItemData(row));
}

std::vector<int> CMatrixGridView::GetVisibleRows() const
{
    std::vector<int> rows;
    if (!m_sheet.m_hWnd || m_sheet.GetItemCount() == 0) return rows;
    int first = -1, last = -1;
    m_sheet.GetVisibleItems(first, last);
    // Both bounds start at -1, so if the sheet reports no range the loop does not run. The upper
    // test keeps a range that reaches past the last item within the list.
    for (int row = std::max(first, 0); row <= last && row < m_sheet.GetItemCount(); ++row) rows.push_back(row);
    return rows;
}

// ---- date columns ----

void CMatrixGridView::ReadColumnTimes(int read_mode, std::vector<qen::xdatetime>& times) const
{
    XTAData bars;
    bars.m_symbol = ColumnSymbol();
    bars.m_nType = m_hisType;
    bars.m_divMode = m_divMode;
    bars.m_bHistoryOnly = HistoryOnly();
    bars.ReadHistoryData(m_columnCount, read_mode);
    const qen::xdatetime* buffer = bars.GetDateTimeBuffer();
    const int size = bars.GetSize();
    // Without bars the caller's vector stays as it was; RebuildColumns passes an empty one and so
    // ends up with no columns.
    if (!buffer || size <= 0) return;
    // Keeps the newest bars: with 50 read and 36 wanted, entries 14 to 49 are taken; with only 20
    // read, all 20 are.
    times.assign(buffer + std::max(0, size - m_columnCount), buffer + size);
}

void CMatrixGridView::RebuildColumns(int read_mode)
{
    // The sheet's columns are recreated only when their number changes. A mere shift of the times
    // reuses them and replaces the dates through SetDates.
    if (m_sheet.m_hWnd && m_sheet.GetColumnCount() != m_columnCount + kFixedColumns) {
        m_sheet.DeleteAllColumns(FALSE);
        InsertFixedColumns();
        m_sheet.SetColumnStyle(0, 1);
        m_sheet.SetColumnStyle(1, 1);
        for (int k = 0; k < m_columnCount; ++k) m_sheet.InsertColumn(kFixedColumns + k, L"", 0, 0, kDateColumnWidth);
        m_sheet.RedrawHeader();
    }
    const bool by_day = matrix_match::IsDayPeriod(m_hisType);
    if (m_sheet.m_hWnd) m_sheet.SetDateMode(by_day ? 1 : 2);
    std::vector<qen::xdatetime> times;
    ReadColumnTimes(read_mode, times);
    bool unchanged = times.size() == m_columnTimes.size();
    // The comparison runs from the newest time backwards, where a new bar shows first, and stops
    // at the first difference; lists of different length skip it. Day periods need equal dates, so
    // a week bar whose date moves on counts as changed, while minute periods accept any time
    // within the same bar.
    for (size_t k = times.size(); unchanged && k-- > 0;)
        unchanged = by_day ? times[k].get_date() == m_columnTimes[k].get_date()
                           : matrix_match::IsSameBar(m_hisType, ColumnSymbol(), times[k], m_columnTimes[k]);
    if (unchanged) {
        // The times are the same, but the period or price adjustment named in the title may have
        // changed.
        InvalidateRect(m_rcTitle);
        return;
    }
    m_columnTimes = std::move(times);
    if (m_sheet.m_hWnd) m_sheet.SetDates(m_columnTimes);
    // The rows are submitted first, then filled with what the calculator already holds. Filling
    // also clears cells that have no result at their new position, so values of the old columns do
    // not stay under new dates.
    SubmitVisibleRows();
    FillVisibleRows();
    if (m_sheet.m_hWnd) {
        m_sheet.RedrawHeader();
        m_sheet.RedrawClient();
    }
    InvalidateRect(m_rcTitle);
}

// ---- cells ----

void CMatrixGridView::SubmitRow(const tagMatrixItemData& item) { Calculator().AddTask(MakeRequest(item), this); }

void CMatrixGridView::SubmitVisibleRows()
{
    for (int row : GetVisibleRows())
        if (const tagMatrixItemData* item = ItemAt(row)) SubmitRow(*item);
}

void CMatrixGridView::GetRowResult(const tagMatrixItemData& item, std::vector<TAF_MatrixResult>& cells) const
{
    // A failed lookup leaves the list empty, which makes FillRow blank the row's date cells
    // instead of showing partial data.
    if (!Calculator().GetMatrixResult(MakeRequest(item), cells)) cells.clear();
}

void CMatrixGridView::FillVisibleRows()
{
    for (int row : GetVisibleRows()) FillRow(row);
}

void CMatrixGridView::FillRow(int row)
{
    const tagMatrixItemData* item = ItemAt(row);
    if (!item || m_columnTimes.empty()) return;
    // For periods that can match nothing the row is left as it is, not blanked.
    if (!matrix_match::IsDayPeriod(m_hisType) && !matrix_match::IsMinutePeriod(m_hisType)) return;
    std::vector<TAF_MatrixResult> cells;
    GetRowResult(*item, cells);
    // The sessions used for matching are those of the row's own symbol, which may differ from the
    // column symbol's.
    const std::vector<int> matched = matrix_match::MatchColumns(m_hisType, item->symbol, m_columnTimes, cells);
    for (size_t k = 0; k < matched.size(); ++k) {
        const int column = kFixedColumns + static_cast<int>(k);
        if (matched[k] < 0) {
            // Text and both colours are reset, because the cell may still hold the result of an
            // earlier column layout.
            m_sheet.SetItemBkColor(row, column, m_sheet.GetBkColor());
            m_sheet.SetItemText(row, column, L"");
            m_sheet.SetItemTextColor(row, column, m_sheet.GetTextColor());
            continue;
        }
        const TAF_MatrixResult& cell = cells[static_cast<size_t>(matched[k])];
        m_sheet.SetItemBkColor(row, column, static_cast<COLORREF>(cell.background));
        m_sheet.SetItemText(row, column, XStr::ASC2UNC(cell.text));
        m_sheet.SetItemTextColor(row, column, static_cast<COLORREF>(cell.textColor));
    }
}

// ---- events ----

void CMatrixGridView::SubscribeEvents()
{
    // The kinds are subscribed before the receiver joins the event manager, so it is complete when
    // the first event can reach it.
    for (int kind : {105, 1102, 1123, 1106, 1107, 1113, 1114, 1116, static_cast<int>(app_evt_asyn_calc_result::KIND)})
        GetReceiver().Subscribe(kind);
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&GetReceiver());
}

bool CMatrixGridView::IsColumnSymbol(const symbol_info& symbol) const
{
    const symbol_info own = ColumnSymbol();
    return symbol.market == own.market && symbol.code == own.code;
}

void CMatrixGridView::OnNewMemoryEvent(const EventPtr& evt)
{
    // Only the column symbol matters here, since its bars define the date columns; events of other
    // row symbols are ignored.
    if (IsColumnSymbol(static_cast<const dm_evt_new_memory&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixGridView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (IsColumnSymbol(static_cast<const dm_evt_memory_recovery&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixGridView::OnTmkRecoveryEvent(const EventPtr& evt)
{
    // This range is wider than IsMinutePeriod: 201 to 204 count as intraday here too.
    const bool intraday = (m_hisType >= 1 && m_hisType <= 6) || (m_hisType >= 201 && m_hisType <= 204) ||
                          (m_hisType >= 1000 && m_hisType <= 1999);
    if (intraday && IsColumnSymbol(static_cast<const dm_evt_tmk_recovery&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixGridView::OnNewTmkEvent(const EventPtr& evt) { OnTmkRecoveryEvent(evt); }

void CMatrixGridView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    const auto& e = static_cast<const dm_evt_history_recovery&>(*evt);
    uint16_t base = 0;
    int multiplier = 0;
    // A period derived from another is fed by its base history, so the event's type is compared
    // with the base. Other periods are compared directly.
    const uint16_t real = QuoApi::GetRealHistoryType(m_hisType, base, multiplier) ? base : m_hisType;
    if (IsColumnSymbol(e.symbol) && e.type == real) RebuildColumns(0);
}

// ---- settings changes ----

void CMatrixGridView::SetHisType(uint16_t type)
{
    if (type == m_hisType) return;
    m_hisType = type;
    // The columns come before the rows, since results are matched against the new times.
    RebuildColumns(1);
    RefreshRows();
}

void CMatrixGridView::SetDivMode(uint8_t mode)
{
    if (mode == m_divMode.mode) return;
    m_divMode.mode = mode;
    RebuildColumns(1);
    // A new adjustment mode usually leaves the bar times alone, and RebuildColumns then returns
    // before touching a cell; this call brings the rows up to date.
    RefreshRows();
}

void CMatrixGridView::SetColumnCount(int count)
{
    // Zero and negative counts are refused, so the current count stays in force.
    if (count == m_columnCount || count <= 0) return;
    m_columnCount = count;
    RebuildColumns(1);
    RefreshRows();
}

// ---- the menu's shared part ----

void CMatrixGridView::AppendChartMenus(CMenu& menu) const
{
    CMenu periods, modes, columns;
    // Nothing is added unless all three submenus could be created, so the menu never gets only
    // some of them.
    if (!periods.CreatePopupMenu() || !modes.CreatePopupMenu() || !columns.CreatePopupMenu()) return;
    for (const PeriodEntry& p : kPeriods) periods.AppendMenu(MF_STRING | (p.period == m_hisType ? MF_CHECKED : 0), p.command, p.text);
    // Detach hands the popup to the parent menu, which destroys it later. Without it the local
    // CMenu would destroy the popup when this method returns.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(periods.Detach()), L"选择周期");
    for (const ModeEntry& m : kModes) modes.AppendMenu(MF_STRING | (m.mode == m_divMode.mode ? MF_CHECKED : 0), m.command, m.text);
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(modes.Detach()), L"复权处理");
    // The first choice that holds the column count is checked; none above the last.
    bool checked = false;
    for (size_t i = 0; i < std::size(kColumnChoices); ++i) {
        // A count of 50 checks 60, exactly 36 checks 36, and 80 checks nothing.
        const bool check = !checked && kColumnChoices[i] >= m_columnCount;
        checked = checked || check;
        CString text;
        text.Format(L"%d列", kColumnChoices[i]);
        columns.AppendMenu(MF_STRING | (check ? MF_CHECKED : 0), kFirstColumnsCommand + static_cast<UINT>(i), text);
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(columns.Detach()), L"选择分析列数");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    for (const PageEntry& p : kPages) menu.AppendMenu(MF_STRING, p.command, p.text);
}

// Returns true once a command has been handled; false tells the caller to look for it elsewhere.
// The tables are the ones the menu was built from.
bool CMatrixGridView::RunChartMenuCommand(UINT command)
{
    for (const PeriodEntry& p : kPeriods)
        if (p.command == command) {
            SetHisType(p.period);
            return true;
        }
    for (const ModeEntry& m : kModes)
        if (m.command == command) {
            SetDivMode(m.mode);
            return true;
        }
    // The upper bound is exclusive, so 39006 still picks 72 columns and 39007 falls through.
    if (command >= kFirstColumnsCommand && command < kFirstColumnsCommand + std::size(kColumnChoices)) {
        SetColumnCount(kColumnChoices[command - kFirstColumnsCommand]);
        return true;
    }
    for (const PageEntry& p : kPages)
        if (p.command == command) {
            PostViewCommand(command);
            return true;
        }
    return false;
}

bool CMatrixGridView::RunSymbolMenuCommand(UINT command)
{
    switch (command) {
        case 4204: AddToSelfSymbols(); return true;
        case 4205: RemoveFromSelfSymbols(); return true;
        case 4206: AddToSelfBlockDlg(); return true;
        case 4207: RemoveFromSelfBlockDlg(); return true;
        case 4210: ShowSymbolBlocks(); return true;
        default: return false;
    }
}

// ---- settings ----

void CMatrixGridView::LoadChartSettings(const SettingsNode& node)
{
    // A layout without a period keeps the day: a period of 0 would show no cell at all.
    m_hisType = config_xml::number_attribute<uint16_t>(node, "HisType", kDefaultHisType);
    // The default above covers only a missing attribute; a stored 0 is caught here.
    if (m_hisType == 0) m_hisType = kDefaultHisType;
    // Loading only sets the members and rebuilds nothing, so on a view that already has its
    // columns they keep showing the old settings until the next rebuild.
    m_divMode.mode = config_xml::number_attribute<uint8_t>(node, "DivMode", 1);
    m_columnCount = config_xml::number_attribute<int32_t>(node, "Cols", kDefaultColumns);
    // Replaces a stored count that is zero or negative, the values SetColumnCount refuses as well.
    if (m_columnCount <= 0) m_columnCount = kDefaultColumns;
}

void CMatrixGridView::SaveChartSettings(SettingsNode& node) const
{
    // The attribute names have to match those in LoadChartSettings; a name that differs would
    // silently load the default.
    config_xml::set_attribute(node, "HisType", config_xml::format_int(m_hisType));
    config_xml::set_attribute(node, "DivMode", config_xml::format_int(m_divMode.mode));
    config_xml::set_attribute(node, "Cols", config_xml::format_int(m_columnCount));
}
