// The matrix list's window: creation, layout, the title strip, scroll bars, sheet notifications,
// events, page commands, member-list mode and its layout subtree. Rows and cells are in
// matrix_list_rows.cpp, the context menu in matrix_list_menu.cpp.
#include "app/formulas/matrix/matrix_list_view.h"

#include "app/alerts/periods/period_names.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/matrix/matrix_bar_match.h"
#include "app/pages/lent_scroll_bars.h"
#include "app/pages/scroll_bar_skins.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMatrixListView, CBaseView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr DWORD kSheetStyle = 13339;
constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 22;
constexpr int kTitleIndent = 6;

CString Unicode(const std::string& gbk) { return XStr::ASC2UNC(gbk); }

CString ColumnTime(const qen::xdatetime& t, bool with_time)
{
    CString text;
    if (with_time) text.Format(L"%d年%d月%d日 %d:%02d", t.get_year(), t.get_month(), t.get_day(), t.get_hour(), t.get_minute());
    else text.Format(L"%d年%d月%d日", t.get_year(), t.get_month(), t.get_day());
    return text;
}

}  // namespace

CMatrixListView::CMatrixListView() : m_formula(XStr::UTF82GBK("笔状态含中继（含均线强弱）")), m_reference{2, "000001"}
{
    m_divMode.mode = 1;
}

CMatrixListView::~CMatrixListView() = default;

TAF_AsynCalc& CMatrixListView::Calculator() { return single<TAF_AsynCalcMatrix>(); }

// ---- creation ----

int CMatrixListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    if (m_sheet.Create(WS_CHILD | WS_VISIBLE, kSheetStyle, CRect(0, 0, 610, 310), this, kSheetId)) {
        m_sheet.SetHeaderHeight(kHeaderHeight);
        if (CFont* font = XGetFont(kTitleFont)) {
            m_sheet.SetHeaderTextFont(font);
            m_sheet.SetTextFont(font);
            m_sheet.SetItemDefaultHeight(kRowHeight);
        }
    }
    Redraw();
    RebuildColumns(1);
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    LoadScrollBitmaps();
    return 0;
}

void CMatrixListView::OnDestroy()
{
    // The view's holds on the service's tasks go with it.
    Calculator().ReleaseHolder(this);
    if (m_hBar.m_hWnd) m_hBar.DestroyWindow();
    if (m_vBar.m_hWnd) m_vBar.DestroyWindow();
    CBaseView::OnDestroy();
}

void CMatrixListView::LoadScrollBitmaps()
{
    ApplyScrollBarSkins(m_hBar, m_vBar);
}

// ---- look and layout ----

void CMatrixListView::Redraw()
{
    if (m_sheet.m_hWnd) {
        m_sheet.SetTextColor(XGetColor(9));
        m_sheet.SetHeaderTextColor(XGetColor(10));
        m_sheet.SetHeaderBkColor(XGetColor(1));
        m_sheet.SetBkColor(XGetColor(1));
        m_sheet.SetGridLine(PS_SOLID, 1, XGetColor(4));
        m_sheet.SetSelectedBkColor(XGetColor(2));
        m_sheet.UpdateSkin();
        RefreshRows();
    }
    LoadScrollBitmaps();
    RecalcLayout();
}

void CMatrixListView::RecalcLayout()
{
    if (!m_hWnd) return;
    CRect c;
    GetClientRect(&c);
    m_rcClient = c;
    m_rcTitle = CRect(c.left, c.top, c.right, c.top + kTitleHeight);
    const int h_height = m_hBar.m_hWnd && m_hBar.IsWindowVisible() ? kHBarHeight : 0;
    const int v_width = m_vBar.m_hWnd && m_vBar.IsWindowVisible() ? kVBarWidth : 0;
    if (h_height) m_hBar.MoveWindow(c.left, c.bottom - kHBarHeight, c.Width() - v_width, kHBarHeight);
    if (v_width) m_vBar.MoveWindow(c.right - kVBarWidth, c.top + kTitleHeight, kVBarWidth, c.bottom - h_height - (c.top + kTitleHeight));
    if (!m_sheet.m_hWnd) return;
    const CRect sheet(c.left, c.top + kTitleHeight, c.right - v_width, c.bottom - h_height);
    m_sheet.MoveWindow(sheet);
    if (sheet.Height() != m_sheetHeight) {
        m_sheetHeight = sheet.Height();
        RefreshRows();
    }
}

CString CMatrixListView::GetTitleText()
{
    CString text;
    if (m_memberMode) text = Unicode(QuoApi::GetSymbolName(m_memberIndex)) + L" 成份股矩阵 ";
    else text = L"多股矩阵 ";
    text += Unicode(m_formula) + L" " + Unicode(GetHisTypeName(m_hisType)) + L"线 ";
    switch (m_divMode.mode) {
        case 1: text += L"前复权 "; break;
        case 2: text += L"后复权 "; break;
        case 0: text += L"不复权 "; break;
        default: break;
    }
    if (!m_columnTimes.empty()) {
        const bool with_time = !m_columnTimes.front().get_time().isempty();
        text += L"时间范围[" + ColumnTime(m_columnTimes.front(), with_time) + L" - " + ColumnTime(m_columnTimes.back(), with_time) + L"]";
    }
    return text;
}

void CMatrixListView::OnDraw(CDC* dc)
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
    if (old_font) dc->SelectObject(old_font);
}

// ---- scroll bars ----

int CMatrixListView::OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    if (int lent = 0; PassToLendingHost(*this, &m_sheet, bar, request, &lent)) return lent;
    CSScrollBar& own = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &own; break;
        case SSBR_SHOW:
            if (own.m_hWnd) own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            RecalcLayout();
            break;
        case SSBR_SETINFO: request->nValue = 0; break;
        default: break;
    }
    return 0;
}

LRESULT CMatrixListView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarCtrl(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_sheet.m_hWnd) return m_sheet.SendMessage(message, wp, lp);
    return CBaseView::WindowProc(message, wp, lp);
}

// ---- sheet notifications ----

BOOL CMatrixListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* note = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
    if (static_cast<UINT>(wp) != kSheetId || !note) return CBaseView::OnNotify(wp, lp, result);
    *result = 0;
    switch (note->hdr.code) {
        case SSN_RBUTTONDOWN: {
            CPoint at(note->nValue4, note->nValue5);
            m_sheet.ClientToScreen(&at);
            ScreenToClient(&at);
            ShowRowMenu(note->nValue1, at);
            break;
        }
        case SSN_DBLCLICK: OpenSingleMatrix(note->nValue1); break;
        case SSN_SELCHANGED: OnRowSelected(note->nValue1); break;
        case SSN_ICONCLICK: ToggleRow(note->nValue1); break;
        case SSN_COLUMNCLICK: PostMessage(WM_VSCROLL, SB_TOP, 0); break;
        case SSN_HSCROLLED: m_sheet.RedrawClient(); break;
        case SSN_VSCROLLED: RefreshRows(); break;
        default: break;
    }
    return TRUE;
}

void CMatrixListView::OnRowSelected(int row)
{
    const ItemPtr item = ItemAt(row);
    if (!item || item->symbol.code.empty()) return;
    m_symbol = item->symbol;
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    PostSymbolToGroup(item->symbol, 0);
    PostForceToGroup(1);
}

void CMatrixListView::OpenSingleMatrix(int row)
{
    const ItemPtr item = ItemAt(row);
    if (!item || item->symbol.code.empty()) return;
    CSymbolManager& symbols = single<CSymbolManager>();
    symbols.SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    symbols.SetCurrentSymbol(item->symbol, GetScreenIndex());
    PostViewCommand(kSingleMatrixPage);
}

int CMatrixListView::OnKeyEnter()
{
    if (m_sheet.m_hWnd && m_sheet.GetSelectedItemCount() > 0) OpenSingleMatrix(m_sheet.GetSelectedItem(0));
    return 1;
}

void CMatrixListView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    if (!m_sheet.m_hWnd) return;
    for (int n = 0; n < m_sheet.GetSelectedItemCount(); ++n)
        if (const ItemPtr item = ItemAt(m_sheet.GetSelectedItem(n))) symbols.push_back(item->symbol);
}

void CMatrixListView::Activate()
{
    CBaseView::Activate();
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixListView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    if (activate && m_sheet.m_hWnd) m_sheet.SetFocus();
}

// ---- events ----

void CMatrixListView::SubscribeEvents()
{
    for (int kind : {105, 1102, 1123, 1106, 1107, 1113, 1114, 1116, static_cast<int>(app_evt_asyn_calc_result::KIND)})
        GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

bool CMatrixListView::IsReference(const symbol_info& symbol) const
{
    return symbol.market == m_reference.market && symbol.code == m_reference.code;
}

void CMatrixListView::OnNewMemoryEvent(const EventPtr& evt)
{
    if (IsReference(static_cast<const dm_evt_new_memory&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixListView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (IsReference(static_cast<const dm_evt_memory_recovery&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixListView::OnTmkRecoveryEvent(const EventPtr& evt)
{
    const bool intraday = (m_hisType >= 1 && m_hisType <= 6) || (m_hisType >= 201 && m_hisType <= 204) ||
                          (m_hisType >= 1000 && m_hisType <= 1999);
    if (intraday && IsReference(static_cast<const dm_evt_tmk_recovery&>(*evt).symbol)) RebuildColumns(0);
}

void CMatrixListView::OnNewTmkEvent(const EventPtr& evt)
{
    OnTmkRecoveryEvent(evt);
}

void CMatrixListView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    const auto& e = static_cast<const dm_evt_history_recovery&>(*evt);
    uint16_t base = 0;
    int multiplier = 0;
    const uint16_t real = QuoApi::GetRealHistoryType(m_hisType, base, multiplier) ? base : m_hisType;
    if (IsReference(e.symbol) && e.type == real) RebuildColumns(0);
}

void CMatrixListView::OnAsynCalcResultEvent(const EventPtr& evt)
{
    const auto& e = static_cast<const app_evt_asyn_calc_result&>(*evt);
    if (e.kind != kCalcMatrix || e.formula != m_formula || e.period != m_hisType || e.divMode.mode != m_divMode.mode ||
        e.divMode.date != m_divMode.date)
        return;
    for (int row : GetVisibleRows())
        if (const ItemPtr item = ItemAt(row); item && item->symbol.market == e.symbol.market && item->symbol.code == e.symbol.code)
            FillRow(row);
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixListView::OnFormulaChanged(const std::string& formula)
{
    if (formula == m_formula) SubmitVisibleRows();
}

// ---- pages and member-list mode ----

int CMatrixListView::OnCommand(UINT id)
{
    const bool list_page = id >= kFirstListPage && id <= kLastListPage;
    const bool block_page = id >= kFirstBlockPage && id <= kLastBlockPage;
    if (m_memberMode || (!list_page && !block_page)) return 0;
    ClearRows();
    m_pageId = id;
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    if (m_sheet.m_hWnd) m_sheet.SupportTrackItem(FALSE);
    std::vector<symbol_info> symbols;
    single<CSymbolManager>().GetSymbolList(static_cast<int>(m_pageId), symbols);
    LoadSymbols(std::move(symbols));
    return 1;
}

void CMatrixListView::LoadSymbols(std::vector<symbol_info> symbols)
{
    SortSymbols(symbols);
    SetSymbols(symbols);
    InvalidateRect(m_rcTitle);
}

std::vector<uint16_t> CMatrixListView::GetIndexSections(const symbol_info& symbol)
{
    if (symbol.market == 1 && symbol.code == "399001") return {258, 261, 272};
    if (symbol.market == 2 && symbol.code == "000001") return {514};
    if (symbol.market == 1 && symbol.code == "399005") return {261};
    if (symbol.market == 1 && symbol.code == "399006") return {272};
    return {};
}

void CMatrixListView::ChangeSymbol(const symbol_info& symbol)
{
    if (!m_memberMode) return;
    if (symbol.market == 0 && symbol.code.empty()) return;
    if (symbol.market == m_memberIndex.market && symbol.code == m_memberIndex.code) return;
    if (!QuoApi::SymbolIsIndex(symbol)) return;
    m_indexSections = GetIndexSections(symbol);
    if (!m_indexSections.empty()) {
        m_pageId = 0;
        m_memberIndex = symbol;
        m_dataRequested = true;
        return;
    }
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    if (block.category.empty() && block.name.empty()) return;
    const int page = GetBlockCmdId(block);
    if (page <= 0 || static_cast<UINT>(page) == m_pageId) return;
    m_pageId = static_cast<UINT>(page);
    m_memberIndex = symbol;
    m_dataRequested = true;
}

void CMatrixListView::RequestData(bool)
{
    if (!m_dataRequested) return;
    m_dataRequested = false;
    std::vector<symbol_info> symbols;
    if (!m_indexSections.empty()) {
        for (uint16_t section : m_indexSections) {
            std::vector<symbol_info> part;
            QuoApi::GetSectionSymbolInfoVector(part, section, 15);
            symbols.insert(symbols.end(), part.begin(), part.end());
        }
    } else if (m_pageId >= kFirstBlockPage && m_pageId <= kLastBlockPage) {
        const block_info block = GetBlockByCmdId(static_cast<int>(m_pageId));
        single<CSymbolManager>().GetSymbolList(GetBlockCmdId(block), symbols);
    } else if (m_pageId >= kFirstSectionPage && m_pageId <= kLastListPage) {
        single<CSymbolManager>().GetSymbolList(static_cast<int>(m_pageId), symbols);
    } else {
        RefreshRows();
        InvalidateRect(m_rcTitle);
        return;
    }
    ClearRows();
    LoadSymbols(std::move(symbols));
}

// ---- settings ----

bool CMatrixListView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    // A layout without a period keeps the day: a period of 0 would show no cell at all.
    m_hisType = config_xml::number_attribute<uint16_t>(node, "HisType", m_hisType);
    if (m_hisType == 0) m_hisType = kDefaultHisType;
    m_divMode.mode = config_xml::number_attribute<uint8_t>(node, "DivMode", 1);
    m_columnCount = config_xml::number_attribute<int32_t>(node, "Cols", kDefaultColumns);
    m_formula = config_xml::text_attribute(node, "Study");
    RebuildColumns(1);
    return true;
}

bool CMatrixListView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    config_xml::set_attribute(node, "HisType", config_xml::format_int(m_hisType));
    config_xml::set_attribute(node, "DivMode", config_xml::format_int(m_divMode.mode));
    config_xml::set_attribute(node, "Cols", config_xml::format_int(m_columnCount));
    config_xml::set_attribute(node, "Study", config_xml::to_utf8(m_formula));
    return true;
}

// ---- settings changes ----

void CMatrixListView::SetStudy(const std::string& formula)
{
    if (formula == m_formula) return;
    m_formula = formula;
    RefreshRows();
    InvalidateRect(m_rcTitle);
}

void CMatrixListView::SetHisType(uint16_t type)
{
    if (type == m_hisType) return;
    m_hisType = type;
    RebuildColumns(1);
    RefreshRows();
    OnCommand(m_pageId);
}

void CMatrixListView::SetDivMode(uint8_t mode)
{
    if (mode == m_divMode.mode) return;
    m_divMode.mode = mode;
    RebuildColumns(1);
    RefreshRows();
}

void CMatrixListView::SetColumnCount(int count)
{
    if (count == m_columnCount || count <= 0) return;
    m_columnCount = count;
    RebuildColumns(1);
    RefreshRows();
}
