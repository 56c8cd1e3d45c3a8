/*
 * Shows a tab strip with a list of block indexes and, beside or below it, the members of the
 * picked index. Selecting a tab, or a level in the popup menu of one tab, sends a command to the
 * index list. A symbol picked in that list arrives in ChangeSymbol, which maps it to its block and
 * fills the member list. The choice between the two layouts is saved with the view's settings.
 */
#include "app/lists/blocks/block_index_list_view.h"

#include "app/config/config_xml.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/winui/menu.h"

#include <boost/property_tree/ptree.hpp>

IMPLEMENT_DYNCREATE(CBlockIndexListView, CBaseView)

int CBlockIndexListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CreateParts(cs, kStripId) == -1) return -1;
    // The first tab, with notification, shows "全部板块".
    if (m_strip.m_hWnd) m_strip.SetSelectedIndex(0);
    return 0;
}

void CBlockIndexListView::AddTabs()
{
    // A button's id is also the command that OnTabSelected posts to the index list, except for
    // kShenwanButton, which only opens a menu.
    m_strip.AddButton(static_cast<UINT>(GetSectionCmdId(CBlockMemberListView::kBlockIndexSection)), L"全部板块", -1);
    m_strip.AddButton(1232, L"QEN行业", -1);
    m_strip.AddButtonEx(kShenwanButton, L"申万行业▼", -1, TRUE);
    m_strip.AddButton(1211, L"区域板块", -1);
    m_strip.AddButton(1212, L"行业板块", -1);
    m_strip.AddButton(1213, L"概念板块", -1);
    m_strip.AddButton(1221, L"统计指数", -1);
    m_strip.SizeToContent();
}

void CBlockIndexListView::SetVertical(bool vertical)
{
    m_vertical = vertical;
    RecalcLayout();
}

void CBlockIndexListView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    const CRect& c = m_rcClient;
    CRect strip;
    if (m_vertical) {
        strip = CRect(c.left, c.top, c.right, c.top + kBarHeight);
        // The two lists share what the two bars leave. With a bar height of 20 and a client area
        // from 0 to 440, the index list gets 20 to 220, the title 220 to 240 and the members 240
        // to 440; an odd pixel goes to the members.
        m_rcIndex = CRect(c.left, c.top + kBarHeight, c.right, c.top + kBarHeight + (c.bottom - c.top - 2 * kBarHeight) / 2);
        m_rcTitle = CRect(c.left, m_rcIndex.bottom, c.right, m_rcIndex.bottom + kBarHeight);
        m_rcMember = CRect(c.left, m_rcTitle.bottom, c.right, c.bottom);
    } else {
        // At a width of 1000 from 0 the split is at 600; the right side starts at 601, which
        // leaves one pixel column between the lists.
        const int split = c.left + (c.right - c.left) * 3 / 5;
        strip = CRect(c.left, c.top, split, c.top + kBarHeight);
        m_rcTitle = CRect(split + 1, c.top, c.right, c.top + kBarHeight);
        m_rcIndex = CRect(c.left, c.top + kBarHeight, split, c.bottom);
        m_rcMember = CRect(split + 1, c.top + kBarHeight, c.right, c.bottom);
    }
    MoveIfVisible(&m_strip, strip);
    MoveIfVisible(m_indexList, m_rcIndex);
    MoveIfVisible(m_memberList, m_rcMember);
}

BOOL CBlockIndexListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->idFrom != kStripId) return CBaseView::OnNotify(wp, lp, result);
    if (hdr->code == TPN_SELCHANGE) OnTabSelected(*reinterpret_cast<const tagTPNOTIFY*>(lp));
    else if (hdr->code == TPN_POPUP) OnShenwanDropDown(*reinterpret_cast<const tagTPPOPUPNOTIFY*>(lp));
    else return CBaseView::OnNotify(wp, lp, result);
    if (result) *result = 0;
    return TRUE;
}

void CBlockIndexListView::OnTabSelected(const tagTPNOTIFY& note)
{
    // The menu's button is left out because OnShenwanDropDown selects it itself and posts the
    // chosen level instead of the button's id.
    if (note.nAction != 1 || note.info.nCmdId == kShenwanButton || !m_indexList) return;
    m_indexList->SetTreeMode(true);
    PostCommandToIndexList(note.info.nCmdId);
}

void CBlockIndexListView::OnShenwanDropDown(const tagTPPOPUPNOTIFY& note)
{
    if (note.info.nCmdId != kShenwanButton) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kShenwanLevel1, L"申万行业一级");
    menu.AppendMenu(MF_STRING, kShenwanLevel2, L"申万行业二级");
    CPoint at(note.rcButton.left, note.rcButton.bottom);
    // The button's rectangle is relative to the strip, while TrackPopupMenu expects screen
    // coordinates.
    m_strip.ClientToScreen(&at);
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this));
    menu.DestroyMenu();
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed; the
    // earlier tab and list then stay.
    if (chosen == 0) return;
    if (m_indexList) m_indexList->SetTreeMode(true);
    m_strip.SetSelectedCmdId(kShenwanButton);
    PostCommandToIndexList(chosen);
}

void CBlockIndexListView::ChangeSymbol(const symbol_info& symbol)
{
    // Only the row picked in the index list shows a block; symbols from elsewhere leave it.
    if (!IsPickedIndex(symbol)) return;
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    m_blockIndex = symbol;
    ShowMembers(XStr::ASC2UNC(GetSymbolNameEx(symbol)), BlockApi::GetMemberCount(block), GetBlockCmdId(block));
}

bool CBlockIndexListView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    config_xml::set_attribute(node, "Vertical", m_vertical ? "true" : "false");
    SaveListSettings(node);
    return true;
}

bool CBlockIndexListView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    // Settings without the attribute give the side-by-side layout.
    m_vertical = config_xml::bool_attribute(node, "Vertical", false);
    LoadListSettings(node);
    // Runs after m_vertical is loaded, since the rectangles depend on it.
    RecalcLayout();
    return true;
}
