/*
 * Shows one quote list whose page is chosen by the tabs below it. ChangeSymbol rebuilds the tabs
 * but selects none; the following RequestData keeps the current page if a tab still carries it, or
 * takes the first, and SelectPage then posts it to the list. The scroll bars belong to this view
 * and are lent out: requests arrive as SWRM_SCROLLBARCTRL in WindowProc, and the scroll messages
 * are handed on to the list.
 */
#include "app/lists/blocks/related_symbols_view.h"

#include "app/charts/chart_color.h"
#include "app/lists/blocks/list_tab_style.h"
#include "app/lists/blocks/scroll_bar_skin.h"
#include "app/lists/blocks/factory_list.h"
#include "base/common/xstr.h"
#include "controls/sheet/sheet_wnd.h"

IMPLEMENT_DYNCREATE(CRelatedSymbolsView, CBaseView)

namespace {

constexpr int kTextMargin = 6;

}  // namespace

CRelatedSymbolsView::CRelatedSymbolsView() = default;

CRelatedSymbolsView::~CRelatedSymbolsView() = default;

int CRelatedSymbolsView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    if (m_strip.Create(CRect(0, 0, 0, 0), this, kStripId, WS_CHILD)) m_strip.ShowWindow(SW_SHOW);
    m_hBar.Create(WS_CHILD | 0x1800, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1801, CRect(0, 0, 0, 0), this, kVScrollId);
    ApplyStyle();
    m_list = MakeFactoryList<CNQuoteListView>(3, this, GetOwnerFrame());
    // Mode 2 is the passive work mode, in which the list follows this view.
    if (m_list) m_list->SetWorkMode(2);
    return 0;
}

void CRelatedSymbolsView::OnDestroy()
{
    // Closed with the view, as the block lists close theirs.
    if (m_list) m_list->DestroyWindow();
    // Cleared before the base handler, so later calls skip the destroyed list.
    m_list = nullptr;
    CBaseView::OnDestroy();
}

void CRelatedSymbolsView::ApplyStyle()
{
    if (m_strip.m_hWnd) ApplyListTabStyle(m_strip, kTextMargin, TPS_DIVIDER);
    SkinScrollBars(m_hBar, m_vBar);
}

// Visibility decides the split. With all parts shown in an 800 by 600 client area, bar_top is 578,
// the strip is 600 wide, the horizontal bar runs from 600 to 786, the vertical bar from 786 to
// 800, and the list gets 786 by 578. The corner left between the bars is painted by DrawContent.
void CRelatedSymbolsView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    const CRect& c = m_rcClient;
    const bool strip_shown = m_strip.m_hWnd && m_strip.IsWindowVisible();
    const bool h_shown = m_hBar.m_hWnd && m_hBar.IsWindowVisible();
    const bool v_shown = m_vBar.m_hWnd && m_vBar.IsWindowVisible();
    const int bar_top = c.bottom - (strip_shown || h_shown ? kBarHeight : 0);
    const int v_width = v_shown ? kVBarWidth : 0;
    if (strip_shown) m_strip.MoveWindow(c.left, bar_top, c.right - c.left - (h_shown ? kHBarWidth : 0), kBarHeight);
    if (h_shown) {
        // Without the strip the horizontal bar takes the whole bottom row instead of its fixed
        // width at the right.
        const int left = strip_shown ? c.right - kHBarWidth : c.left;
        m_hBar.MoveWindow(left, bar_top, c.right - v_width - left, kBarHeight);
    }
    if (v_shown) m_vBar.MoveWindow(c.right - kVBarWidth, c.top, kVBarWidth, bar_top - c.top);
    m_rcChild = CRect(c.left, c.top, c.right - v_width, bar_top);
    if (m_list && m_list->m_hWnd && m_list->IsWindowVisible()) m_list->MoveWindow(m_rcChild);
    m_rcCorner = CRect(c.right - v_width, bar_top, c.right, c.bottom);
    InvalidateRect(m_rcCorner);
}

void CRelatedSymbolsView::DrawContent(CDC* dc)
{
    dc->FillSolidRect(m_rcCorner, XGetColor(1));
}

void CRelatedSymbolsView::Activate()
{
    if (m_list) m_list->Activate();
    RecalcLayout();
}

void CRelatedSymbolsView::Deactivate()
{
    if (m_list) m_list->Deactivate();
}

void CRelatedSymbolsView::Redraw()
{
    ApplyStyle();
    if (m_list) m_list->Redraw();
    InvalidateClient();
}

void CRelatedSymbolsView::ChangeSymbol(const symbol_info& symbol)
{
    // A repeated symbol leaves the tabs and the highlighted page untouched.
    if (symbol.market == m_symbol.market && symbol.code == m_symbol.code) return;
    m_symbol = symbol;
    if (m_list) m_list->ChangeSymbol(symbol);
    m_tabs = BuildRelatedCatalogue(symbol);
    if (!m_strip.m_hWnd) return;
    // No tab is highlighted until the next data request chooses the page.
    m_strip.SetSelectedState(-1);
    m_strip.DeleteAllButton();
    // Buttons are added in the order of m_tabs, so a button index is also an index into it;
    // OnNotify relies on this. The page number doubles as the command id that RequestData searches
    // for.
    for (const RelatedTab& tab : m_tabs) m_strip.AddButton(static_cast<UINT>(tab.page), XStr::ASC2UNC(tab.caption), -1);
    m_strip.RedrawWindow();
}

void CRelatedSymbolsView::RequestData(bool)
{
    // A block page shared by the old and the new symbol stays in view: page 10005 is kept if the
    // new tabs include 10005. Otherwise the first tab is taken, or page 0 when there are no tabs.
    const bool kept = m_strip.m_hWnd && m_strip.FindButtonIndex(static_cast<UINT>(m_page)) >= 0;
    SelectPage(kept ? m_page : (m_tabs.empty() ? 0 : m_tabs.front().page));
}

void CRelatedSymbolsView::SelectPage(int page)
{
    if (m_strip.m_hWnd) {
        const int index = m_strip.FindButtonIndex(static_cast<UINT>(page));
        // The strip is touched only when the highlight differs, but the page is posted to the list
        // every time, so a repeated data request still reaches it.
        if (index != m_strip.GetSelectedIndex()) m_strip.SetSelectedState(index);
    }
    m_page = page;
    if (m_list) XMsgSender(m_list).PostCommand(static_cast<unsigned long>(page));
}

BOOL CRelatedSymbolsView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->idFrom != kStripId) return CBaseView::OnNotify(wp, lp, result);
    if (hdr->code == TPN_SELCHANGE) {
        const auto& note = *reinterpret_cast<const tagTPNOTIFY*>(lp);
        // The index is checked against m_tabs before use, so a notification without a valid tab
        // changes nothing.
        if (note.nAction == 1 && note.nIndex >= 0 && note.nIndex < static_cast<int>(m_tabs.size()))
            SelectPage(m_tabs[static_cast<size_t>(note.nIndex)].page);
    }
    if (result) *result = 0;
    return TRUE;
}

LRESULT CRelatedSymbolsView::OnScrollBarRequest(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // SB_HORZ selects the horizontal bar, and every other value the vertical one.
    CSScrollBar& lent = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &lent; break;
        case SSBR_SHOW:
            if (lent.m_hWnd) lent.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            // Showing or hiding a bar changes the room for the list and the strip, so the layout
            // is redone before the request returns.
            RecalcLayout();
            break;
        case SSBR_SETINFO: request->nValue = 0; break;
        default: break;
    }
    return 0;
}

LRESULT CRelatedSymbolsView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarRequest(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    // The bars are children of this view, so their scroll messages arrive here; the list handles
    // them and its result is returned. Without a list window they go to the base class.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_list && m_list->m_hWnd) return m_list->SendMessage(message, wp, lp);
    return CBaseView::WindowProc(message, wp, lp);
}
