/*
 * Hosts several child views behind one tab strip and lends them its two scroll bars. A tab click,
 * a menu choice or a page command ends in SelectPage, which derives the child's type from the page
 * id, reuses or makes that child, swaps it in and passes the page on to it. Tabs and strip buttons
 * are added in step, so an index into one is an index into the other. RecalcLayout places header,
 * child, strip and bars by what is visible at the time. Settings of children not made yet are kept
 * by type until GetChildView needs them or SaveSettings writes them back.
 */
#include "app/lists/reports/quote_tabbed_view.h"

#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/pages/scroll_bar_skins.h"
#include "app/pages/view_manager.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "controls/sheet/sheet_wnd.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CQuoteTabbedView, CBaseView)

namespace {

template <class T>
T& single()
{
    return boost::serialization::singleton<T>::get_mutable_instance();
}

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// IsWindowVisible is also false while a parent window is hidden, so a layout made then counts
// neither strip nor bars.
bool shown(const CWnd& window) { return window.m_hWnd && window.IsWindowVisible(); }

}  // namespace

CQuoteTabbedView::CQuoteTabbedView() = default;

CQuoteTabbedView::~CQuoteTabbedView() = default;

// ---- creation and appearance ----

int CQuoteTabbedView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // Created empty and without WS_VISIBLE; RecalcLayout gives it its place later.
    if (!m_strip.Create(CRect(0, 0, 0, 0), this, kStripId, WS_CHILD)) return -1;
    m_strip.ShowWindow(SW_SHOW);
    if (CFont* font = XGetFont(1)) m_strip.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    ApplyTabStyle();
    // Both bars start hidden and take no room until a child asks for them through SSBR_SHOW.
    m_hBar.Create(WS_CHILD | 0x1800, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1801, CRect(0, 0, 0, 0), this, kVScrollId);
    LoadScrollBarImages();
    return 0;
}

void CQuoteTabbedView::ApplyTabStyle()
{
    // Redraw can lead here before OnCreate has made the strip.
    if (!m_strip.m_hWnd) return;
    m_strip.SetBorderWidth(1);
    m_strip.SetDividerWidth(1);
    m_strip.SetLeftMarginWidth(1);
    m_strip.EnableActiveTextShadow(FALSE);
    m_strip.EnableInactiveTextShadow(FALSE);
    m_strip.SetHorzPadWidthOfButtonText(6, 6);
    // Divider lines only: every other low-word style bit of the strip is cleared.
    m_strip.ModifyStyle(0xFFFF & ~TPS_DIVIDER, TPS_DIVIDER);
    m_strip.SizeToContent();
    m_strip.SetBackgroundColor(XGetColor(74));
    m_strip.SetBorderColor(XGetColor(1));
    m_strip.SetActiveTextColor(XGetColor(75));
    m_strip.SetActiveTextHoverColor(XGetColor(76));
    m_strip.SetActiveTextShadowColor(XGetColor(77));
    m_strip.SetInactiveTextColor(XGetColor(78));
    m_strip.SetInactiveTextHoverColor(XGetColor(79));
    m_strip.SetInactiveTextShadowColor(XGetColor(80));
    m_strip.SetDownBackgroundColor(XGetColor(81));
    m_strip.SetArrowTagColor(XGetColor(82));
    m_strip.SetArrowTagHoverColor(XGetColor(83));
    m_strip.SetArrowTagDisabledColor(XGetColor(84));
    // One repaint at the end covers all the settings above.
    m_strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CQuoteTabbedView::LoadScrollBarImages() { ApplyScrollBarSkins(m_hBar, m_vBar); }

void CQuoteTabbedView::Redraw()
{
    ApplyTabStyle();
    LoadScrollBarImages();
    if (m_hWnd) Invalidate(FALSE);
}

void CQuoteTabbedView::DrawContent(CDC* dc)
{
    // Paints only the corner below the vertical bar, which no child window covers. The rectangle
    // has no width while that bar is hidden.
    if (dc) dc->FillSolidRect(&m_cornerRect, XGetColor(1));
}

// ---- layout ----

void CQuoteTabbedView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // A header takes its height off the top, and all that follows is placed in what is left of
    // client.
    if (const int h = GetHeaderHeight(); h > 0) {
        m_headerRect = CRect(client.left, client.top, client.right, client.top + h);
        LayoutHeader(m_headerRect);
        client.top += h;
    } else {
        m_headerRect.SetRectEmpty();
    }
    const bool strip_shown = shown(m_strip), h_shown = shown(m_hBar), v_shown = shown(m_vBar);
    // Strip and horizontal bar share one bottom row, which is kept as long as either is shown.
    const int bar_top = client.bottom - (strip_shown || h_shown ? kBottomBarHeight : 0);
    const int v_width = v_shown ? kVBarWidth : 0;
    if (strip_shown)
        m_strip.MoveWindow(client.left, bar_top, client.Width() - (h_shown ? kHBarWidth : 0), kBottomBarHeight);
    if (h_shown) {
        // Beside the strip the bar starts kHBarWidth from the right edge; alone it starts at the
        // left. Either way it ends v_width short of the edge, leaving the corner free.
        const int left = strip_shown ? client.right - kHBarWidth : client.left;
        m_hBar.MoveWindow(left, bar_top, client.right - v_width - left, kBottomBarHeight);
    }
    if (v_shown) m_vBar.MoveWindow(client.right - kVBarWidth, client.top, kVBarWidth, bar_top - client.top);
    m_childRect = CRect(client.left, client.top, client.right - v_width, bar_top);
    // A hidden child is not moved, which is why SelectPage moves the new one itself after showing
    // it.
    if (m_current && shown(*m_current)) m_current->MoveWindow(&m_childRect);
    m_cornerRect = CRect(client.right - v_width, bar_top, client.right, client.bottom);
    // DrawContent paints the corner, so it has to be repainted after it moves.
    InvalidateRect(m_cornerRect);
}

// ---- the catalogue ----

int CQuoteTabbedView::AddTab(const CString& caption, int kind, int page, std::vector<int> pages)
{
    QuoteTab tab;
    tab.id = ++m_lastTabId;
    tab.caption = XStr::UNC2ASC(caption);
    tab.kind = kind;
    tab.page = page;
    tab.pages = std::move(pages);
    // The tab is recorded even without a strip window. With one, the button is appended in the
    // same order, and that keeps the strip's indices equal to those of m_tabs; OnTabSelected,
    // OnTabDropDown and SelectPage rely on it.
    m_tabs.push_back(std::move(tab));
    const bool menu = kind != QuoteTab::kPage && kind != QuoteTab::kSection;
    if (m_strip.m_hWnd) {
        if (menu) m_strip.AddButtonEx(static_cast<UINT>(m_lastTabId), caption, -1, TRUE);
        else m_strip.AddButton(static_cast<UINT>(m_lastTabId), caption, -1);
    }
    return m_lastTabId;
}

bool CQuoteTabbedView::AddPageTab(const CString& caption, int page)
{
    AddTab(caption, QuoteTab::kPage, page, {});
    return true;
}

bool CQuoteTabbedView::AddSectionTab(const CString& caption, int section)
{
    const int page = GetSectionCmdId(section);
    // A section without a valid page id gets no tab at all, rather than one that leads nowhere.
    if (!in(page, 1501, 3000)) return false;
    AddTab(caption, QuoteTab::kSection, page, {});
    return true;
}

// ---- pages and children ----

int CQuoteTabbedView::FindTabOfPage(int page) const
{
    // A tab's own page wins over a menu's list: 1204 finds its page tab although the market menu,
    // further left, lists it too. Menu tabs have page 0, so page 0 finds the first of them.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].page == page) return static_cast<int>(i);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (std::find(m_tabs[i].pages.begin(), m_tabs[i].pages.end(), page) != m_tabs[i].pages.end()) return static_cast<int>(i);
    // No tab holds the page; it can still be shown, just without a tab that matches.
    return -1;
}

// Chooses the child by page id: 1237 gives 47, 1249 gives 59, the page of the block index section
// 23. Other ids, such as 1204, block pages and 0, share the list view of type 3.
uint16_t CQuoteTabbedView::ChildTypeOfPage(int page)
{
    if (page == 1237) return 47;
    if (page == 1249) return 59;
    if (in(page, 1501, 3000) && GetSectionByCmdId(page) == kBlockIndexSection) return 23;
    return 3;
}

// Keeps one child per type, made on first use and kept until OnDestroy, so switching back finds
// the same view. Returns null when the factory cannot make it, and nothing is stored then.
CBaseView* CQuoteTabbedView::GetChildView(uint16_t type)
{
    // A type whose class is not built yet is a plain view that keeps the type: compare the kept one.
    for (CBaseView* child : m_children)
        if (child->GetStoredViewType() == type) return child;
    std::string name;
    CBaseView* child = single<CViewManager>().CreateView(name, type, this, GetOwnerFrame(), nullptr);
    if (!child) return nullptr;
    // Applied before the child is first shown. The entry is then erased, because from now on the
    // child saves its own settings and SaveSettings would otherwise write that type twice.
    if (const auto saved = m_childSettings.find(type); saved != m_childSettings.end()) {
        child->LoadSettings(saved->second);
        m_childSettings.erase(saved);
    }
    // The child follows the container's group by itself (CBaseView::GetGroupId).
    if ((GetWorkMode() == 1 || GetWorkMode() == 3) && (type == 3 || type == 23)) child->SetWorkMode(GetWorkMode());
    m_children.push_back(child);
    return child;
}

// The one way to change the page. It settles the child first, then the highlight, then the swap,
// and sets m_page only when a child exists, so a failed call leaves the old page and view in
// place.
void CQuoteTabbedView::SelectPage(int page)
{
    CBaseView* child = GetChildView(ChildTypeOfPage(page));
    // Without a child the page is not shown: the highlight goes back to the shown page's tab
    // (a click has already moved it in the strip).
    const int tab = FindTabOfPage(child ? page : m_page);
    if (m_strip.m_hWnd && tab != m_strip.GetSelectedIndex()) m_strip.SetSelectedState(tab);
    if (!child) return;
    // Pages of one type share a child: going from 1204 to 1205 skips the swap, and only the
    // command at the end tells the child about the new page.
    if (child != m_current) {
        if (m_current) {
            // The old child is told to stop while it is still the current one, then disabled and
            // hidden so that it takes no input behind the new one.
            m_current->Deactivate();
            m_current->EnableWindow(FALSE);
            m_current->ShowWindow(SW_HIDE);
        }
        m_current = child;
        // Brings m_childRect up to date before the new child is shown and moved into it.
        RecalcLayout();
        child->EnableWindow(TRUE);
        child->ShowWindow(SW_SHOW);
        child->MoveWindow(&m_childRect);
        child->Activate();
    }
    m_page = page;
    XMsgSender(child).PostCommand(static_cast<unsigned long>(page));
}

void CQuoteTabbedView::MakeCurrentChildActive()
{
    // Does nothing when the owner is not a frame window or no page has been shown yet.
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetOwnerFrame()); frame && m_current) frame->SetActiveView(m_current);
}

void CQuoteTabbedView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    // Hands activation on to the child, so the frame routes commands to it. SetActiveView then
    // calls this method again with activate false, and the test keeps that from looping.
    if (activate && activate_view == this) MakeCurrentChildActive();
}

// ---- strip notifications ----

BOOL CQuoteTabbedView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    // Notifications from other controls go to the base class.
    if (static_cast<UINT>(wp) != kStripId || !header) return CBaseView::OnNotify(wp, lp, result);
    if (header->code == TPN_SELCHANGE) {
        const auto* note = reinterpret_cast<const tagTPNOTIFY*>(lp);
        // Other actions are taken as handled too, but leave the page as it is.
        if (note->nAction == 1) *result = OnTabSelected(note->nIndex);
        return TRUE;
    }
    if (header->code == TPN_POPUP) {
        const auto* note = reinterpret_cast<const tagTPPOPUPNOTIFY*>(lp);
        *result = OnTabDropDown(note->nIndex, note->rcButton);
        return TRUE;
    }
    return CBaseView::OnNotify(wp, lp, result);
}

int CQuoteTabbedView::OnTabSelected(int index)
{
    // The strip's index is used directly on m_tabs, so one outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return 0;
    SelectPage(m_tabs[static_cast<size_t>(index)].page);
    MakeCurrentChildActive();
    return 0;
}

// Shows the tab's menu and acts on the choice. The item ids are page ids, so apart from the block
// manager's command the result goes straight to SelectPage.
int CQuoteTabbedView::OnTabDropDown(int index, const RECT& button)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) return 0;
    const HMENU menu = BuildTabMenu(index);
    if (!menu) return 0;
    // The button's rectangle is in strip coordinates and the menu wants screen ones. With bottom
    // alignment at the button's top the menu opens upwards, away from the window's lower edge.
    CPoint at(button.left, button.top);
    m_strip.ClientToScreen(&at);
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_BOTTOMALIGN, at.x, at.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; 0 means the
    // menu was closed without a choice.
    if (chosen == 0) return 0;
    if (chosen == kBlockManagerCmd) {
        CSelfSelectSymbolDlg manager(GetOwnerFrame(), this);
        // Modal, so the next opening of the custom-block menu comes after the changes and reads
        // the blocks afresh.
        manager.DoModal();
    } else {
        SelectPage(static_cast<int>(chosen));
    }
    MakeCurrentChildActive();
    return 0;
}

// ---- lent scroll bars ----

int CQuoteTabbedView::OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // A value other than SB_HORZ means the vertical bar.
    CSScrollBar& target = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &target; break;
        case SSBR_SHOW:
            if (target.m_hWnd) target.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            // Showing or hiding a bar changes the room left for the child, so the layout is made
            // again at once.
            RecalcLayout();
            break;
        case SSBR_SETINFO: request->nValue = 0; break;
        default: break;
    }
    return 0;
}

LRESULT CQuoteTabbedView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarCtrl(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    // The bars are children of the container, so their scroll messages arrive here; they go on
    // unchanged to the view that is really scrolled, and its result is returned.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_current && m_current->m_hWnd) return m_current->SendMessage(message, wp, lp);
    return CBaseView::WindowProc(message, wp, lp);
}

// ---- messages ----

void CQuoteTabbedView::OnMessage(XMessage* msg)
{
    if (!AcceptsGroup(msg)) return;
    if (msg->GetCode() == 1) {
        if (const auto* p = msg->GetParamAs<XMsgParamULong>(0)) {
            const int page = static_cast<int>(p->GetValue());
            // List and section pages, then block pages. 1204 selects a page here, while 3001 falls
            // through and is passed to the child as an ordinary message.
            if (in(page, 1201, 3000) || in(page, 10001, 15000)) {
                SelectPage(page);
                // Not forwarded as well, since SelectPage has already given the child the page.
                return;
            }
        }
    }
    // The container restyles itself and does not return, so the child gets the message too.
    if (msg->GetCode() == 23) OnSkinChanged();
    if (m_current) XMsgSender(m_current).Post(msg);
}

// ---- life cycle ----

void CQuoteTabbedView::Activate()
{
    if (m_current) m_current->Activate();
    RecalcLayout();
    XMsgSender(this).PostRefresh();  // appearance: restyles the container and its child
}

void CQuoteTabbedView::Deactivate()
{
    // Only the current child needs this; SelectPage deactivated the others when it replaced them.
    if (m_current) m_current->Deactivate();
}

void CQuoteTabbedView::OnDestroy()
{
    // The children are released while the container's window still exists. With the list emptied
    // and m_current null, later calls find no child to use, so SaveSettings has to run before this
    // or it writes only the settings kept for unmade children.
    for (CBaseView* child : m_children) single<CViewManager>().ReleaseView(child);
    m_children.clear();
    m_current = nullptr;
    CBaseView::OnDestroy();
}

// ---- settings ----

bool CQuoteTabbedView::LoadSettings(const SettingsNode& node)
{
    const bool loaded = CBaseView::LoadSettings(node);
    // Each child's subtree goes to the child of its type, now or when it is made.
    for (const auto& [tag, subtree] : node) {
        if (tag != "VIEW") continue;
        const auto type = config_xml::number_attribute<uint16_t>(subtree, "ViewType", 0);
        // 0 stands for a missing type; such a subtree belongs to no child and is dropped.
        if (type == 0) continue;
        const auto existing = std::find_if(m_children.begin(), m_children.end(),
                                           [type](CBaseView* child) { return child->GetStoredViewType() == type; });
        // An existing child gets its settings at once; for the others they wait in m_childSettings
        // until GetChildView makes the child.
        if (existing != m_children.end()) (*existing)->LoadSettings(subtree);
        else m_childSettings.emplace(type, subtree);
    }
    return loaded;
}

// Writes one VIEW subtree per child made, then those still waiting. The result is the base class's
// alone.
bool CQuoteTabbedView::SaveSettings(SettingsNode& node)
{
    const bool saved = CBaseView::SaveSettings(node);
    for (CBaseView* child : m_children) {
        SettingsNode subtree;
        child->SaveSettings(subtree);
        // add_child appends, so several nodes with the same tag stand side by side; put_child
        // would overwrite the one before.
        node.add_child("VIEW", subtree);
    }
    // Settings of children not made in this session stay in the file.
    for (const auto& [type, subtree] : m_childSettings) node.add_child("VIEW", subtree);
    return saved;
}
