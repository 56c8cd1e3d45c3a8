/*
 * Sorts the members of a list page into matrix cells by their states and writes their names into a
 * sheet. The page's quote list source fills m_members, requests go out for each known period, and
 * PlaceMembersByStates puts the members into m_grid, which FillSheet copies to the sheet. Headers,
 * grid and item numbers depend on the periods and the signal mode, so they are rebuilt before
 * states are requested or placed. Arriving answers just set m_dirty; a two-second timer does the
 * refresh, and a one-minute timer asks again for members of open markets.
 */
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_states.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/lists/quote/quote_list_source.h"
#include "app/pages/lent_scroll_bars.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "data/item_registry.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <sstream>

IMPLEMENT_DYNCREATE(CDBMatrixListView, CBaseView)

namespace {

// Boost keeps one instance per type, so repeated calls give the same shared object, and a change
// made through the reference is seen by its other users in the program.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr int kSheetFont = 18, kTitleFont = 18;
constexpr DWORD kSheetStyle = 0x341B;
constexpr int kMatrixHeaderHeight = 40, kBuiltHeaderHeight = 50, kDefaultRowHeight = 22;
constexpr DWORD kHoverMs = 1000;
constexpr int kHBarHeight = 20, kVBarWidth = 13;
constexpr uint16_t kStrokeBase = 6002, kFractalBase = 6000;
// Category pages whose members are block indexes: a click on one shows its constituents below.
constexpr uint32_t kBlockIndexPages[] = {1231, 1232, 1236, 1248, 1211, 1212, 1213, 1221};

// Both ranges include their ends: 1201, 3000, 10001 and 15000 pass, 3001 does not. SetPage relies
// on this to ignore command ids that are not pages.
bool accepted_page(uint32_t page) { return (page >= 1201 && page <= 3000) || (page >= 10001 && page <= 15000); }

}  // namespace



CDBMatrixListView::CDBMatrixListView() = default;

CDBMatrixListView::~CDBMatrixListView() = default;

// The reference points into the shared configuration, not to a copy. Mode 1 selects the fractal
// list and other values the stroke list, the same test BuildItemNumbers uses for its base, so
// headers and requested items stay in step.
const std::vector<MatrixItem>& CDBMatrixListView::StateItems() const
{
    const CDBMatrixConfig& config = single<CConfig>().GetDBMatrixConfig();
    return m_signalMode == 1 ? config.FractalItems : config.StrokeItems;
}

// ---- creation and appearance ----

int CDBMatrixListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    CreateSheets();
    // Redraw passes over sheets without a window, so they are created first. The scroll bars don't
    // exist yet at this point, which is why their skin is applied once more after they are
    // created.
    Redraw();
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    ApplyScrollBarSkin();
    BuildMatrix();
    return 0;
}

void CDBMatrixListView::CreateSheets()
{
    for (CDBMatrixSheetWnd* sheet : {&m_sheet, &m_zoomSheet}) {
        // A sheet that can't be created is left without fonts and row height, and the creation of
        // the view goes on.
        if (!sheet->Create(WS_CHILD | WS_VISIBLE, kSheetStyle, CRect(0, 0, 610, 310), this, kSheetId)) continue;
        if (CFont* font = XGetFont(kSheetFont)) {
            sheet->SetHeaderTextFont(font);
            sheet->SetTextFont(font);
        }
        sheet->SetItemDefaultHeight(kDefaultRowHeight);
    }
    if (m_sheet.m_hWnd) {
        m_sheet.SetHoverTimerValue(kHoverMs);
        m_sheet.SetHeaderHeight(kMatrixHeaderHeight);
    }
    if (m_zoomSheet.m_hWnd) {
        // The zoom sheet starts hidden and without a header. RecalcLayout gives it the area of the
        // matrix while m_zoomed is set.
        m_zoomSheet.SetHeaderHeight(0);
        m_zoomSheet.ShowWindow(SW_HIDE);
    }
}

void CDBMatrixListView::ApplyScrollBarSkin()
{
    const ColorScheme& scheme = single<ColorScheme>();
    // A bar without a window is passed over, and so is an image the scheme has no file for; the
    // bar then stays as it was.
    auto skin = [&](CSScrollBar& bar, const char* image) {
        if (!bar.m_hWnd) return;
        std::string file;
        if (scheme.GetImage(image, file)) bar.SetCtrlBitmap(XStr::ASC2UNC(XPath::GetResPath() + "/" + file), TRUE);
    };
    skin(m_hBar, "HScroll");
    skin(m_vBar, "VScroll");
}

// Fetches the colours again by palette slot, so a changed scheme reaches both sheets, the hidden
// one included.
void CDBMatrixListView::Redraw()
{
    for (CDBMatrixSheetWnd* sheet : {&m_sheet, &m_zoomSheet}) {
        if (!sheet->m_hWnd) continue;
        sheet->SetTextColor(XGetColor(9));
        sheet->SetHeaderTextColor(XGetColor(10));
        sheet->SetHeaderBkColor(XGetColor(1));
        sheet->SetBkColor(XGetColor(1));
        sheet->SetGridLine(PS_SOLID, 1, XGetColor(4));
        sheet->SetSelectedBkColor(XGetColor(2));
        sheet->UpdateSkin();
    }
    ApplyScrollBarSkin();
    if (m_hWnd) RecalcLayout();
    InvalidateClient();
}

void CDBMatrixListView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    CRect client;
    GetClientRect(&client);
    m_titleRect.SetRect(client.left, client.top, client.right, client.top + kTitleHeight);
    // A hidden bar takes no room. With both bars shown in a client area of 800 by 600, the
    // horizontal bar starts at y 580 and the vertical one at x 787, and the sheet gets 787 by 556
    // below the 24 pixel title.
    const bool h_shown = m_hBar.m_hWnd && m_hBar.IsWindowVisible();
    const bool v_shown = m_vBar.m_hWnd && m_vBar.IsWindowVisible();
    int bottom = client.bottom, right = client.right;
    if (h_shown) {
        bottom -= kHBarHeight;
        m_hBar.MoveWindow(client.left, bottom, client.Width(), kHBarHeight);
    }
    if (v_shown) {
        right -= kVBarWidth;
        m_vBar.MoveWindow(right, m_titleRect.bottom, kVBarWidth, std::max(0, bottom - static_cast<int>(m_titleRect.bottom)));
    }
    CDBMatrixSheetWnd& shown = m_zoomed ? m_zoomSheet : m_sheet;
    if (shown.m_hWnd)
        shown.MoveWindow(client.left, m_titleRect.bottom, std::max(0, right - static_cast<int>(client.left)),
                         std::max(0, bottom - static_cast<int>(m_titleRect.bottom)));
}

void CDBMatrixListView::DrawContent(CDC* dc)
{
    dc->FillSolidRect(&m_titleRect, XGetColor(1));
    // The old font, colour and background mode are put back at the end, so the caller's device
    // context doesn't keep the settings of the title.
    CFont* old_font = dc->SelectObject(XGetFont(kTitleFont));
    const COLORREF old_color = dc->SetTextColor(XGetColor(9));
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    CString title = L"多周期矩阵 ";
    if (m_memberListMode) title += XStr::ASC2UNC(QuoApi::GetSymbolName(m_memberIndex)) + L" 成份股矩阵 ";
    title += m_signalMode == 0 ? L"缠论分笔 " : L"缠论分型";
    CRect text = m_titleRect;
    text.left += 6;
    dc->DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (std::find(std::begin(kBlockIndexPages), std::end(kBlockIndexPages), m_pageId) != std::end(kBlockIndexPages))
        dc->DrawText(L"点击板块名称, 刷新成份股 ", &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_color);
    dc->SelectObject(old_font);
}

// ---- the matrix ----

CString CDBMatrixListView::RowHeaderColumnText() const
{
    // The tag at the end is meant for the sheet: TagSlot turns it into a background colour and
    // UntaggedText cuts it off before the text is drawn.
    if (m_memberListMode) return L"成份股[BkColor=0]";
    const std::string name = GetPageListName(static_cast<int>(m_pageId));
    return name.empty() ? CString() : XStr::ASC2UNC(name) + L"[BkColor=0]";
}

// Periods 0 and 1 give the columns, 2 and 3 the rows. The grid is built even without a sheet
// window, so this can run before the window exists; OnCreate calls it again to fill the sheet.
// Names come later, from FillSheet.
void CDBMatrixListView::BuildMatrix()
{
    const auto& items = StateItems();
    m_columnHeaders = BuildDBMatrixHeaders(items, m_periods[0], m_periods[1]);
    m_rowHeaders = BuildDBMatrixHeaders(items, m_periods[2], m_periods[3]);
    m_grid.Build(m_columnHeaders, m_rowHeaders);
    if (!m_sheet.m_hWnd) return;
    m_sheet.SetHeaderHeight(kBuiltHeaderHeight);
    m_sheet.DeleteAllColumns(TRUE);
    // Stored widths go by sheet column, with the row header at index 0. If 80 and 130 are stored
    // and there are four state columns, columns 0 and 1 take these values and columns 2 to 4 get
    // the fallback of 120.
    auto width_of = [this](size_t index, int fallback) {
        return index < m_columnWidths.size() ? m_columnWidths[index] : fallback;
    };
    m_sheet.InsertColumn(0, RowHeaderColumnText(), 0, 2, width_of(0, kRowHeaderWidth));
    m_sheet.SetColumnStyle(0, 1);
    for (size_t c = 0; c < m_columnHeaders.size(); ++c)
        m_sheet.InsertColumn(static_cast<int>(c + 1), m_columnHeaders[c].text, 0, 2, width_of(c + 1, kColumnWidth));
    m_sheet.RedrawHeader();
    m_sheet.DeleteAllItems();
    m_sheet.SetItemDefaultHeight(kMinRowHeight);
    for (size_t r = 0; r < m_rowHeaders.size(); ++r) m_sheet.InsertItem(static_cast<int>(r), m_rowHeaders[r].text);
}

// A period that isn't known gets item number 0, which RequestStates and AnswersOwnRequest take as
// an unused slot. After a change of periods or mode this has to run before the next request, or
// the old items would be asked for.
void CDBMatrixListView::BuildItemNumbers()
{
    const uint16_t base = m_signalMode == 1 ? kFractalBase : kStrokeBase;
    for (size_t k = 0; k < m_periods.size(); ++k)
        m_items[k] = DBMatrixPeriodKnown(m_periods[k]) ? CreateTADynaItemNo(base, m_periods[k]) : 0;
}

// Sends one request per period. A period is passed over when it has no item number, when no member
// is left to ask about or when its item has no type info.
void CDBMatrixListView::RequestStates(bool open_only)
{
    for (size_t k = 0; k < m_periods.size(); ++k) {
        if (m_items[k] == 0) continue;
        std::vector<symbol_info> asked;
        for (const symbol_info& member : m_members) {
            if (open_only) {
                uint8_t status = 0;
                // A result of 100 or more, or a status of 0, takes the member out of the periodic
                // request. LoadPage and Rebuild ask with open_only false, so members of closed
                // markets get their values there.
                if (QuoApi::GetMarketStatus(status, member.market) >= 100 || status == 0) continue;
            }
            asked.push_back(member);
        }
        ItemNoTypeInfo_t info;
        if (asked.empty() || !GetItemNoTypeInfo(m_items[k], info)) continue;
        NetApi::RequestTAMemory(asked, m_periods[k], info.id);
    }
}

void CDBMatrixListView::RefreshStates()
{
    // Rebuild can come here before a page was loaded, for instance from LoadSettings, so the
    // source is created on demand.
    if (!m_source) m_source = std::make_unique<CQuoteListSource>();
    PlaceMembersByStates(*m_source, m_members, m_items, StateItems(), m_grid);
    FillSheet();
}

void CDBMatrixListView::FillSheet()
{
    if (!m_sheet.m_hWnd) return;
    m_sheet.SetColumnText(0, RowHeaderColumnText());
    // Rows count from 0 and state columns from 1, because sheet column 0 holds the row headers.
    // Empty cells are written too, so a member that moved to another cell disappears from its old
    // one.
    for (int r = 0; r < m_grid.RowCount(); ++r)
        for (int c = 1; c <= m_grid.ColumnCount(); ++c) {
            std::vector<CString> names;
            for (const symbol_info& member : m_grid.CellAt(r, c)->members)
                names.push_back(XStr::ASC2UNC(QuoApi::GetSymbolName(member)));
            m_sheet.SetCellNames(r, c, names);
        }
    FitRowHeights();
    // The zoom sheet holds its own copy of one cell's names, at row 0 and column 1. Without this
    // refill it would go on showing the members from before the refresh.
    if (m_zoomed) {
        if (const DBMatrixCell* cell = m_grid.CellAt(m_zoomRow, m_zoomColumn)) {
            std::vector<CString> names;
            for (const symbol_info& member : cell->members) names.push_back(XStr::ASC2UNC(QuoApi::GetSymbolName(member)));
            m_zoomSheet.SetCellNames(0, 1, names);
        }
        m_zoomSheet.RedrawClient();
    }
    m_sheet.RedrawClient();
}

void CDBMatrixListView::FitRowHeights()
{
    if (!m_sheet.m_hWnd || m_sheet.GetItemCount() == 0) return;
    CRect client;
    m_sheet.GetClientRect(&client);
    // The rows share the height below the header but don't shrink under kMinRowHeight. With a
    // client height of 500, a header of 50 and 4 rows, a row gets 449 / 4 = 112; with 10 rows the
    // share is 44 and 60 is used. The early return above also keeps the division from meeting a
    // count of 0.
    const int height = std::max(kMinRowHeight, (client.Height() - m_sheet.GetHeaderHeight() - 1) / m_sheet.GetItemCount());
    for (int r = 0; r < m_sheet.GetItemCount(); ++r) m_sheet.SetItemHeight(r, height);
}

// Takes the widths from the sheet, column 0 included, because BuildMatrix deletes the columns and
// needs the stored values to restore them.
void CDBMatrixListView::RememberColumnWidths()
{
    m_columnWidths.clear();
    for (int c = 0; c < m_sheet.GetColumnCount(); ++c) m_columnWidths.push_back(m_sheet.GetColumnWidth(c));
    FitRowHeights();
}

// Spreads the width of the selected column over the state columns, or kColumnWidth without a valid
// selection. If column 2 is selected and 150 wide, columns 1 and up become 150 and column 0 goes
// back to 80.
void CDBMatrixListView::ResetColumnWidths()
{
    const int selected = m_sheet.GetSelectedColumn();
    const int width = selected >= 0 && selected < m_sheet.GetColumnCount() ? m_sheet.GetColumnWidth(selected) : kColumnWidth;
    for (int c = 0; c < m_sheet.GetColumnCount(); ++c) m_sheet.SetColumnWidth(c, c == 0 ? kRowHeaderWidth : width);
    FitRowHeights();
    m_sheet.RedrawHeader();
    m_sheet.RedrawClient();
}

// ---- pages, modes and periods ----

void CDBMatrixListView::LoadPage(uint32_t page, const symbol_info& related, bool make_current)
{
    // The timers rest while page, members and items change. The source gets its work mode, page
    // and related symbol before Load, and m_members has to be read from it before states are
    // requested or placed.
    StopTimers();
    m_pageId = page;
    if (!m_source) m_source = std::make_unique<CQuoteListSource>();
    m_source->SetWorkMode(m_workMode);
    m_source->SetPage(static_cast<int>(page));
    m_source->SetRelatedSymbol(related);
    m_source->Load(true);
    if (make_current && m_workMode != 2) single<CSymbolManager>().SetCurrentPage(static_cast<int>(page), GetScreenIndex());
    m_source->GetSymbols(m_members);
    BuildItemNumbers();
    RequestStates(false);
    // Places the members by the values the source can give at once. The requested answers come
    // later, and m_dirty makes the first tick place the members again.
    RefreshStates();
    StartTimers();
    m_dirty = true;
}

// The current m_memberIndex goes along as the related symbol, so a caller that changes it has to
// do so before this call, as ChangeSymbol does.
void CDBMatrixListView::SetPage(uint32_t page)
{
    if (!accepted_page(page) || page == m_pageId) return;
    // A fresh source: the list of the new page is built anew.
    m_source.reset();
    LoadPage(page, m_memberIndex, true);
}

// Has no test for the page already shown: a different index uses the same page id and differs just
// in the related symbol. The page is not made the current one of the screen.
void CDBMatrixListView::SetIndexSymbol(const symbol_info& index)
{
    m_memberIndex = index;
    m_source.reset();
    LoadPage(kConstituentsPage, index, false);
}

// Keeps the page and its members but renews what depends on periods and mode. The grid and the
// item numbers come first, because the request reads the items and the placing reads both.
void CDBMatrixListView::Rebuild()
{
    StopTimers();
    BuildMatrix();
    BuildItemNumbers();
    RequestStates(false);
    RefreshStates();
    m_dirty = true;
    StartTimers();
}

void CDBMatrixListView::SetSignalMode(int mode)
{
    if (mode == m_signalMode) return;
    m_signalMode = mode;
    if (m_hWnd) InvalidateRect(m_titleRect);
    Rebuild();
}

void CDBMatrixListView::EditPeriods()
{
    CDBMatixSetDlg dialog;
    std::copy(m_periods.begin(), m_periods.end(), dialog.periods);
    if (dialog.DoModal() == IDOK) std::copy(std::begin(dialog.periods), std::end(dialog.periods), m_periods.begin());
    Rebuild();
}

int CDBMatrixListView::OnCommand(UINT id)
{
    // The command id itself is taken as the page id. In member-list mode 0 is returned and the
    // page stays; otherwise the result is 1 even if SetPage ignores the id.
    if (m_memberListMode) return 0;
    LeaveZoom();
    SetPage(id);
    return 1;
}

void CDBMatrixListView::ChangeSymbol(const symbol_info& symbol)
{
    if (!m_memberListMode) return;
    if ((symbol.market == 0 && symbol.code.empty()) || symbol == m_memberIndex || !QuoApi::SymbolIsIndex(symbol)) return;
    m_memberIndex = symbol;
    LeaveZoom();
    // These four indexes are loaded through the constituents page with the index as related
    // symbol. Other indexes are looked up as blocks and shown through the page id of their block.
    static const symbol_info exchange_indexes[] = {{1, "399001"}, {1, "399005"}, {1, "399006"}, {2, "000001"}};
    if (std::find(std::begin(exchange_indexes), std::end(exchange_indexes), symbol) != std::end(exchange_indexes)) {
        SetIndexSymbol(symbol);
    } else {
        const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
        if (block.name.empty()) return;
        const int page = GetBlockCmdId(block);
        if (page <= 0 || static_cast<uint32_t>(page) == m_pageId) return;
        SetPage(static_cast<uint32_t>(page));
    }
    if (m_hWnd) InvalidateRect(m_titleRect);
    m_dataRequested = true;
}

// ---- life cycle ----

void CDBMatrixListView::SubscribeEvents()
{
    // The answers to the view's own requests (many symbols, one item and period) come as 1134;
    // 1127 brings a single symbol's whole snapshot.
    for (const int kind : {105, 1102, 1123, 1127, 1134}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

// Nothing is placed here: many events between two ticks then cost a single refresh.
void CDBMatrixListView::OnTaMemoryRecoveryEvent(const EventPtr&) { m_dirty = true; }

void CDBMatrixListView::OnTaItemMemoryRecoveryEvent(const EventPtr& evt)
{
    if (AnswersOwnRequest(*evt)) m_dirty = true;
}

// Item and period have to match in the same slot k, so the item of one slot with the period of
// another doesn't count. Events of another type, invalid records and records without fields are
// turned away before field 0 is read.
bool CDBMatrixListView::AnswersOwnRequest(const qen::evt::evtbase& evt) const
{
    const auto* answer = dynamic_cast<const dm_evt_ta_item_memory_recovery*>(&evt);
    if (!answer || !answer->records.is_valid() || answer->records.get_fieldcount() == 0) return false;
    const uint16_t item = answer->records.get_fieldinfo(0)->itemno;
    for (size_t k = 0; k < m_periods.size(); ++k) {
        ItemNoTypeInfo_t info;
        if (m_items[k] != 0 && m_periods[k] == answer->type && GetItemNoTypeInfo(m_items[k], info) && info.id == item)
            return true;
    }
    return false;
}

// Setting a window timer whose id is already running replaces it, so calls from both LoadPage and
// Activate leave one timer of each kind.
void CDBMatrixListView::StartTimers()
{
    if (!m_hWnd) return;
    SetTimer(kStatesTimer, kStatesMs, nullptr);
    SetTimer(kRequestTimer, kRequestMs, nullptr);
}

void CDBMatrixListView::StopTimers()
{
    if (!m_hWnd) return;
    KillTimer(kStatesTimer);
    KillTimer(kRequestTimer);
}

void CDBMatrixListView::OnTimer(UINT_PTR id)
{
    if (id == kStatesTimer) {
        if (m_dirty) {
            RefreshStates();
            m_dirty = false;
        }
        return;
    }
    // The answers to this request set m_dirty through OnTaItemMemoryRecoveryEvent, and the next
    // states tick shows them.
    if (id == kRequestTimer) return RequestStates(true);
    CBaseView::OnTimer(id);
}

void CDBMatrixListView::Activate()
{
    CBaseView::Activate();
    if (m_pageId != 0) single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    CDBMatrixSheetWnd& shown = m_zoomed ? m_zoomSheet : m_sheet;
    if (shown.m_hWnd) shown.Invalidate(FALSE);
    // No tick ran while the view was inactive, so the first one after activation refreshes the
    // cells whether or not an answer came in.
    m_dirty = true;
    StartTimers();
    m_popupSuppressed = false;
}

void CDBMatrixListView::Deactivate()
{
    m_popupSuppressed = true;
    StopTimers();
    CBaseView::Deactivate();
}

void CDBMatrixListView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    if (activate && m_sheet.m_hWnd) m_sheet.SetFocus();
}

// Adds the members of the whole selected cell, not just the clicked name, behind what the list
// already holds.
void CDBMatrixListView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    // Only a cell of the matrix: the row-header column has none.
    if (const DBMatrixCell* cell = m_grid.CellAt(m_sheet.GetSelectedRow(), m_sheet.GetSelectedColumn()))
        symbols.insert(symbols.end(), cell->members.begin(), cell->members.end());
}

// ---- settings ----

bool CDBMatrixListView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    auto number = [&node](const char* key) { return node.get<int>(std::string("<xmlattr>.") + key, 0); };
    m_periods = {static_cast<uint16_t>(number("ColCycle1")), static_cast<uint16_t>(number("ColCycle2")),
                 static_cast<uint16_t>(number("RowCycle1")), static_cast<uint16_t>(number("RowCycle2"))};
    m_signalMode = number("CHSTA");
    // A missing attribute reads as 0, so a node without a first column period gets the complete
    // default set, with the signal mode back at 0.
    if (m_periods[0] == 0) {
        m_periods = {102, 101, 5, 0};
        m_signalMode = 0;
    }
    // The widths are read before Rebuild because BuildMatrix takes them from m_columnWidths. The
    // text 80,120,150 gives three entries, the first for the row header; empty parts are dropped.
    m_columnWidths.clear();
    std::stringstream widths(node.get<std::string>("<xmlattr>.ColumnWidth", ""));
    for (std::string part; std::getline(widths, part, ',');)
        if (!part.empty()) m_columnWidths.push_back(std::atoi(part.c_str()));
    Rebuild();
    return true;
}

bool CDBMatrixListView::SaveSettings(SettingsNode& node)
{
    if (!CBaseView::SaveSettings(node)) return false;
    node.put("<xmlattr>.ColCycle1", m_periods[0]);
    node.put("<xmlattr>.ColCycle2", m_periods[1]);
    node.put("<xmlattr>.RowCycle1", m_periods[2]);
    node.put("<xmlattr>.RowCycle2", m_periods[3]);
    node.put("<xmlattr>.CHSTA", m_signalMode);
    // The widths come from the live sheet, so a column the user has just dragged is stored as it
    // stands. Without a sheet window the text stays empty.
    std::string widths;
    for (int c = 0; m_sheet.m_hWnd && c < m_sheet.GetColumnCount(); ++c)
        widths += (c ? "," : "") + std::to_string(m_sheet.GetColumnWidth(c));
    node.put("<xmlattr>.ColumnWidth", widths);
    return true;
}
