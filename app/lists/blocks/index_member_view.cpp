/*
 * Holds together a tab strip, an index list and a member list for the views derived from it. A
 * derived OnCreate calls CreateParts, which asks back for the tabs through AddTabs; the derived
 * RecalcLayout sets the rectangles that DrawContent paints. Tab choices reach the index list
 * through PostCommandToIndexList, and a picked row reaches the title and the member list through
 * IsPickedIndex and ShowMembers. Either list may be null, so the list pointers are tested before
 * use.
 */
#include "app/lists/blocks/index_member_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config_xml.h"
#include "app/lists/blocks/factory_list.h"
#include "app/lists/blocks/list_tab_style.h"
#include "controls/sheet/sheet_wnd.h"

#include <boost/property_tree/ptree.hpp>

CIndexMemberView::~CIndexMemberView() = default;

// Only a failing base creation gives -1. Without a strip the tabs are skipped, and a list the
// factory cannot make stays null, yet the view itself is still created.
int CIndexMemberView::CreateParts(LPCREATESTRUCT cs, UINT strip_id)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    if (m_strip.Create(CRect(0, 0, 0, 0), this, strip_id, WS_CHILD)) {
        // The strip is created without WS_VISIBLE and must be shown here, since MoveIfVisible
        // would otherwise never give it a size.
        m_strip.ShowWindow(SW_SHOW);
        ApplyListTabStyle(m_strip, 12, TPS_FIXEDBUTTONS);
        m_strip.SizeToContent();
        AddTabs();
    }
    m_indexList = MakeFactoryList<CNQuoteListView>(3, this, GetOwnerFrame());
    m_memberList = MakeFactoryList<CBlockMemberListView>(24, this, GetOwnerFrame());
    return 0;
}

void CIndexMemberView::OnDestroy()
{
    // The lists are closed with the view (their going takes them off the factory's books). Parked
    // for reuse instead, they would move under a main frame that may itself be going.
    if (m_indexList) m_indexList->DestroyWindow();
    if (m_memberList) m_memberList->DestroyWindow();
    // Cleared before the base handler runs, so that a late call finds null and skips the lists
    // instead of using destroyed windows.
    m_indexList = nullptr;
    m_memberList = nullptr;
    CBaseView::OnDestroy();
}

void CIndexMemberView::SetWorkMode(int mode)
{
    CBaseView::SetWorkMode(mode);
    if (m_indexList) m_indexList->SetWorkMode(mode);
    if (m_memberList) m_memberList->SetWorkMode(mode);
}

void CIndexMemberView::Activate()
{
    // The host's lent bars are not used: each list keeps its own.
    if (CWnd* parent = GetParent()) {
        // A request value of 0 hides the bar. SendMessage returns only after the host has handled
        // the request, so a local structure can be passed by address.
        for (WPARAM bar : {WPARAM(SB_HORZ), WPARAM(SB_VERT)}) {
            tagSCROLLBARREQSTR hide{SSBR_SHOW, nullptr, nullptr, 0, 0};
            parent->SendMessage(SWRM_SCROLLBARCTRL, bar, reinterpret_cast<LPARAM>(&hide));
        }
    }
    if (m_indexList) m_indexList->Activate();
    if (m_memberList) m_memberList->Activate();
    // Laid out after both lists are active, because windows that were hidden during an earlier
    // layout were left unmoved by MoveIfVisible.
    RecalcLayout();
    XMsgSender(this).PostRefresh();
}

void CIndexMemberView::Deactivate()
{
    if (m_indexList) m_indexList->Deactivate();
    if (m_memberList) m_memberList->Deactivate();
}

void CIndexMemberView::Redraw()
{
    if (m_strip.m_hWnd) {
        ApplyListTabColors(m_strip);
        m_strip.Invalidate();
    }
    if (m_indexList) m_indexList->Redraw();
    if (m_memberList) m_memberList->Redraw();
    InvalidateClient();
}

void CIndexMemberView::DrawContent(CDC* dc)
{
    // Between the lists the band shows as a separator line.
    dc->FillSolidRect(CRect(m_rcIndex.left, m_rcClient.top, m_rcMember.left, m_rcClient.bottom), XGetColor(4));
    // Painted after the band and before the empty-title test, so an unnamed member list still has
    // a plain title bar.
    dc->FillSolidRect(m_rcTitle, XGetColor(74));
    if (m_titleText.IsEmpty()) return;
    CString text;
    text.Format(L"%s (%d)", m_titleText.GetString(), m_memberCount);
    CFont* old_font = dc->SelectObject(XGetFont(kTitleFont));
    const COLORREF old_color = dc->SetTextColor(XGetColor(9));
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    CRect at = m_rcTitle;
    at.left += kTitleIndent;
    dc->DrawText(text, -1, &at, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The caller's DC gets its mode, colour and font back in reverse order.
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_color);
    dc->SelectObject(old_font);
}

void CIndexMemberView::SaveListSettings(SettingsNode& node)
{
    // Both lists write a child with the same tag, so on loading it is the view type inside that
    // tells them apart, not their order.
    for (CBaseView* list : {static_cast<CBaseView*>(m_indexList), static_cast<CBaseView*>(m_memberList)}) {
        if (!list) continue;
        SettingsNode child;
        list->SaveSettings(child);
        node.add_child("VIEW", child);
    }
}

void CIndexMemberView::LoadListSettings(const SettingsNode& node)
{
    for (const auto& [tag, child] : node) {
        if (tag != "VIEW") continue;
        // A child without the attribute reads as type 0 and goes to neither list; so does a child
        // whose list is absent.
        const auto type = config_xml::number_attribute<uint16_t>(child, "ViewType", 0);
        if (type == 3 && m_indexList) m_indexList->LoadSettings(child);
        else if (type == 24 && m_memberList) m_memberList->LoadSettings(child);
    }
}

bool CIndexMemberView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    LoadListSettings(node);
    return true;
}

bool CIndexMemberView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    SaveListSettings(node);
    return true;
}

// Passes activation on to the index list. SetActiveView notifies this view again with activate
// FALSE, and the test below ends that nested call at once.
void CIndexMemberView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    if (!activate || !m_indexList || !m_indexList->m_hWnd) return;
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(m_indexList, TRUE);
}

// Market and code must both match, as the same code can occur in two markets. Without an index
// list window nothing counts as picked.
bool CIndexMemberView::IsPickedIndex(const symbol_info& symbol)
{
    if (!m_indexList || !m_indexList->m_hWnd) return false;
    const symbol_info picked = m_indexList->GetCurrentSymbol();
    return picked.market == symbol.market && picked.code == symbol.code;
}

// The title changes even when there is no member list. The page command is posted ahead of the
// forced reload, so that the reload applies to the new page.
void CIndexMemberView::ShowMembers(const CString& title, int count, int page)
{
    m_titleText = title;
    m_memberCount = count;
    InvalidateRect(m_rcTitle);
    if (!m_memberList) return;
    const XMsgSender members(m_memberList);
    members.PostCommand(static_cast<unsigned long>(page));
    members.PostForce(1);
}

// IsWindowVisible is also false while a parent is hidden, so a layout run on a hidden view moves
// no child; it has to be repeated once the view is shown.
void CIndexMemberView::MoveIfVisible(CWnd* window, const CRect& rect)
{
    if (window && window->m_hWnd && window->IsWindowVisible()) window->MoveWindow(rect);
}

void CIndexMemberView::PostCommandToIndexList(UINT page)
{
    if (m_indexList) XMsgSender(m_indexList).PostCommand(page);
}
