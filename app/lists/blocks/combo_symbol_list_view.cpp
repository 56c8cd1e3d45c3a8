/*
 * Runs the composite page: the tab loads a page into the index list, a row picked there comes back
 * through ChangeSymbol, and the matching composite's name, count and page go on to the member
 * list. The quick bar is painted in DrawContent and gets its clicks from OnLButtonDown, so its
 * place, colours and repaints are handled here. Managing and recomputing composites is left to the
 * owner frame by posted commands, and OnBlockChanged carries changes back into the index list.
 */
#include "app/lists/blocks/combo_symbol_list_view.h"

#include "app/blocks/combo_blocks.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/dmc_events.h"

// CIndexMemberView declares no runtime class of its own, so the nearest ancestor that has one is
// named as the base.
IMPLEMENT_DYNCREATE(CComboSymbolListView, CBaseView)

CComboSymbolListView::CComboSymbolListView() : m_quickBar(this) {}

CComboSymbolListView::~CComboSymbolListView() = default;

int CComboSymbolListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CreateParts(cs, kStripId) == -1) return -1;
    m_quickBar.AddItem(kRefreshEntry, 1, L"刷新", L"刷新", false, -1);
    m_quickBar.AddItem(kSettingsEntry, 1, L"设置", L"设置", false, -1);
    ApplyBarColors();
    if (m_strip.m_hWnd) m_strip.SetSelectedIndex(0);
    // Every new composite list starts from freshly computed composites.
    if (CWnd* frame = GetOwnerFrame()) XMsgSender(frame).PostCommand(kRecalculateCommand);
    return 0;
}

void CComboSymbolListView::AddTabs()
{
    m_strip.AddButton(kComboPage, L"自定义组合商品", -1);
    m_strip.SizeToContent();
}

void CComboSymbolListView::ApplyBarColors()
{
    m_quickBar.ApplyColors();
    m_quickBar.SetBkColor(XGetColor(74));
    m_quickBar.SetFont(XGetFont(kBarFont));
    m_quickBar.SetBorder(XWindow::kBottomBorder);
}

// Sums caption width plus padding over the entries, measured in the bar's own font: two captions
// of 24 px give 2 * (24 + 6) = 60. Without a window yet, the screen's DC serves for measuring.
int CComboSymbolListView::QuickBarWidth()
{
    CClientDC dc(m_hWnd ? this : nullptr);
    XFontSelector font(&dc, m_quickBar.GetFont());
    int width = 0;
    for (const XQuickBarItem& item : m_quickBar.GetItems()) width += dc.GetTextExtent(item.caption).cx + kEntryPadding;
    return width;
}

void CComboSymbolListView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    const CRect& c = m_rcClient;
    // With a client area from 0 to 1000 the split is 600: the index list ends there and the member
    // side starts at 601, leaving one pixel for the separator. A 60 px quick bar takes 540 to 600
    // and the strip gets 0 to 540.
    const int split = c.left + (c.right - c.left) * 3 / 5;
    m_rcTitle = CRect(split + 1, c.top, c.right, c.top + kBarHeight);
    const CRect bar(split - QuickBarWidth(), c.top, split, c.top + kBarHeight);
    m_quickBar.SetRect(bar);
    m_quickBar.Layout();
    m_quickBar.Invalidate();
    InvalidateRect(bar);
    m_rcIndex = CRect(c.left, c.top + kBarHeight, split, c.bottom);
    m_rcMember = CRect(split + 1, c.top + kBarHeight, c.right, c.bottom);
    MoveIfVisible(&m_strip, CRect(c.left, c.top, bar.left, c.top + kBarHeight));
    MoveIfVisible(m_indexList, m_rcIndex);
    MoveIfVisible(m_memberList, m_rcMember);
}

void CComboSymbolListView::DrawContent(CDC* dc)
{
    CIndexMemberView::DrawContent(dc);
    m_quickBar.Draw(dc);
}

void CComboSymbolListView::Activate()
{
    // The title of an earlier pick is dropped, so the bar stays blank until ChangeSymbol accepts a
    // row again.
    m_titleText.Empty();
    m_memberCount = 0;
    CIndexMemberView::Activate();
}

void CComboSymbolListView::Redraw()
{
    CIndexMemberView::Redraw();
    ApplyBarColors();
}

BOOL CComboSymbolListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->idFrom != kStripId || hdr->code != TPN_SELCHANGE) return CBaseView::OnNotify(wp, lp, result);
    const auto& note = *reinterpret_cast<const tagTPNOTIFY*>(lp);
    if (note.nAction == 1) PostCommandToIndexList(note.info.nCmdId);
    if (result) *result = 0;
    return TRUE;
}

void CComboSymbolListView::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_quickBar.OnLButtonDown(flags, point.x, point.y)) {
        m_quickBar.Invalidate();
        InvalidateRect(CRect(*m_quickBar.GetRect()));
        return;
    }
    CBaseView::OnLButtonDown(flags, point);
}

void CComboSymbolListView::OnQuickBarCommand(unsigned long command)
{
    // The entries act as push buttons: the check is cleared before the command is looked at, even
    // when there is no frame to receive it.
    m_quickBar.UncheckAll();
    InvalidateRect(CRect(*m_quickBar.GetRect()));
    CWnd* frame = GetOwnerFrame();
    if (!frame) return;
    if (command == kSettingsEntry) XMsgSender(frame).PostCommand(kManageCommand);
    else if (command == kRefreshEntry) XMsgSender(frame).PostCommand(kRecalculateCommand);
}

void CComboSymbolListView::ChangeSymbol(const symbol_info& symbol)
{
    // Only the row the index list has picked moves the member list; other symbols are ignored. A
    // picked symbol without a composite leaves the old title and members standing.
    if (!IsPickedIndex(symbol)) return;
    block_info combo;
    if (!GetComboBlockOfSymbol(symbol, combo)) return;
    m_picked = symbol;
    ShowMembers(XStr::ASC2UNC(combo.name), BlockApi::GetMemberCount(combo), GetBlockCmdId(combo));
}

void CComboSymbolListView::OnBlockChanged(const block_info& block)
{
    if (block.category != ComboCategory() || !m_indexList) return;
    // The category named as the block: composites were added or removed.
    if (block.name == ComboCategory()) {
        // Reloading the whole page is needed here, because rows appear or vanish rather than
        // change their figures.
        PostCommandToIndexList(kComboPage);
        return;
    }
    const symbol_info index = GetComboIndexSymbol(block.name);
    if (index.code.empty()) return;
    // One composite changed: its row is refreshed at once, as if new figures had arrived.
    auto evt = std::make_shared<dm_evt_new_memory>();
    evt->symbol = index;
    m_indexList->OnNewMemoryEvent(evt);
}
