/*
 * Shows a page of symbols in a virtual list and runs bulk actions on the ticked ones. The list
 * control stores no rows: OnNotify supplies text and box images from m_symbols and m_ticks, which
 * share one index, and turns clicks and the space bar into changes of m_ticks. After such a change
 * the tick count is brought up to date, the rows are redrawn, and the caption and buttons are
 * refreshed. An action collects the ticked symbols, changes a watch list or user block, announces
 * the change to the owner frame and closes the dialog.
 */
#include "app/blocks/dialogs/batch_operate_dlg.h"

#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/blocks/symbol_names.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/menu.h"
#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cwchar>
#include <mutex>

namespace {

using D = CBatchOperateDlg;

void RegisterBatchOperateTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"批量操作";
        t.cx = 260;
        t.cy = 220;
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 180, 208),
            dlg::PushButton(L"加入自选", D::kAddSelf, 194, 6, 60, 14),
            dlg::PushButton(L"加入板块", D::kAddBlock, 194, 24, 60, 14),
            dlg::PushButton(L"删除", D::kDelete, 194, 42, 60, 14),
            dlg::PushButton(L"移出板块", D::kRemoveFromBlock, 194, 60, 60, 14),
            dlg::LText(L"前", IDC_STATIC, 194, 84, 10, 10),
            dlg::EditText(D::kTopCount, 206, 82, 24, 13, ES_NUMBER | WS_BORDER | WS_TABSTOP),
            dlg::PushButton(L"选", D::kTickTop, 232, 81, 22, 14),
            dlg::PushButton(L"全选", D::kTickAll, 194, 102, 60, 14),
            dlg::PushButton(L"全不选", D::kTickNone, 194, 120, 60, 14),
            dlg::PushButton(L"反选", D::kInvert, 194, 138, 60, 14),
            dlg::PushButton(L"选中有标记", D::kTickMarked, 194, 156, 60, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 194, 200, 60, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* List(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kList)); }

// Fills the buffer the list control supplies, and does nothing when the request is not for text or
// has no room.
void CopyText(LVITEM& item, const std::wstring& text)
{
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    // One place is kept for the terminator: with room for 4, a text of 6 gives 3 characters and
    // the closing zero.
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::wmemcpy(item.pszText, text.data(), n);
    item.pszText[n] = 0;
}

}  // namespace

CBatchOperateDlg::CBatchOperateDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame)
{
    RegisterBatchOperateTemplate();
    MapCommand(kAddSelf, &CBatchOperateDlg::OnAddSelf);
    MapCommand(kAddBlock, &CBatchOperateDlg::OnAddBlock);
    MapCommand(kDelete, &CBatchOperateDlg::OnDelete);
    MapCommand(kRemoveFromBlock, &CBatchOperateDlg::OnRemoveFromBlock);
    MapCommand(kTickTop, &CBatchOperateDlg::OnTickTop);
    MapCommand(kTickAll, &CBatchOperateDlg::OnTickAll);
    MapCommand(kTickNone, &CBatchOperateDlg::OnTickNone);
    MapCommand(kInvert, &CBatchOperateDlg::OnInvert);
    MapCommand(kTickMarked, &CBatchOperateDlg::OnTickMarked);
}

void CBatchOperateDlg::SetSymbols(const std::vector<symbol_info>& symbols, unsigned page)
{
    m_symbols = symbols;
    // Ticks and symbols must stay the same length, since rows index both; m_tickCount has to
    // follow each change of the ticks.
    m_ticks.assign(m_symbols.size(), false);
    m_tickCount = 0;
    m_block = block_info();
    if (page >= 10001 && page <= 15000)
        m_block = GetBlockByCmdId(static_cast<int>(page));
}

BOOL CBatchOperateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List(this);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, L"品种代码", LVCFMT_LEFT, 80);
    list->InsertColumn(1, L"品种名称", LVCFMT_LEFT, 80);
    // The list learns only how many rows there are and asks for their content through
    // LVN_GETDISPINFO, so the symbols must be set before this runs.
    list->SetItemCountEx(static_cast<int>(m_symbols.size()), 0);
    GetDlgItem(kRemoveFromBlock)->ShowWindow(SW_HIDE);
    SetDlgItemInt(kTopCount, static_cast<UINT>(m_topCount));
    UpdateState();
    return TRUE;
}

void CBatchOperateDlg::UpdateState()
{
    // Adding to the watch list is pointless on a watch list page, and deleting needs a watch list
    // or a user block behind the page.
    GetDlgItem(kAddSelf)->EnableWindow(!BlockApi::IsSelfSymbol(m_block));
    GetDlgItem(kDelete)->EnableWindow(BlockApi::IsSelfSymbol(m_block) || BlockApi::IsSelfBlock(m_block));
    wchar_t caption[96];
    std::swprintf(caption, 96, L"批量操作本屏品种（共%d只 选中%d只）", static_cast<int>(m_symbols.size()), m_tickCount);
    SetWindowText(caption);
}

void CBatchOperateDlg::Flip(int row)
{
    // Also catches -1, which the list gives as the selection mark when there is none.
    if (row < 0 || static_cast<size_t>(row) >= m_ticks.size())
        return;
    const bool ticked = !m_ticks[static_cast<size_t>(row)];
    m_ticks[static_cast<size_t>(row)] = ticked;
    // A single flip moves the count by one, so no recount is needed.
    m_tickCount += ticked ? 1 : -1;
    List(this)->RedrawItems(row, row);
    UpdateState();
}

// Used after bulk changes, where the number of boxes that really changed is not tracked.
void CBatchOperateDlg::Recount()
{
    m_tickCount = static_cast<int>(std::count(m_ticks.begin(), m_ticks.end(), true));
}

void CBatchOperateDlg::Redraw()
{
    // The control keeps no ticks of its own, so the visible rows must be painted again to fetch
    // them.
    List(this)->Invalidate();
    UpdateState();
}

void CBatchOperateDlg::SetAll(bool ticked)
{
    m_ticks.assign(m_symbols.size(), ticked);
    m_tickCount = ticked ? static_cast<int>(m_symbols.size()) : 0;
    Redraw();
}

void CBatchOperateDlg::OnInvert()
{
    m_ticks.flip();
    Recount();
    Redraw();
}

void CBatchOperateDlg::OnTickTop()
{
    m_topCount = static_cast<int>(GetDlgItemInt(kTopCount, nullptr, FALSE));
    // Clamped at both ends: 30 typed for a page of 12 symbols ticks 12 rows, and a negative number
    // ticks none.
    const size_t top = std::min(static_cast<size_t>(std::max(m_topCount, 0)), m_ticks.size());
    // This only adds ticks; rows below the top ones keep the state they had.
    std::fill(m_ticks.begin(), m_ticks.begin() + static_cast<std::ptrdiff_t>(top), true);
    Recount();
    Redraw();
}

void CBatchOperateDlg::OnTickMarked()
{
    const CSymbolMarkConfig& marks = boost::serialization::singleton<CConfig>::get_mutable_instance().GetSymbolMarkConfig();
    SymbolMarkItem mark;
    // Rows already ticked skip the lookup, and rows without a mark keep their state.
    for (size_t i = 0; i < m_symbols.size(); ++i)
        if (!m_ticks[i] && marks.FindMark(m_symbols[i], mark))
            m_ticks[i] = true;
    Recount();
    Redraw();
}

void CBatchOperateDlg::OnRowMenu(CPoint at)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kMenuTick, L"选中");
    menu.AppendMenu(MF_STRING, kMenuUntick, L"不选");
    // The click arrives in the list's client coordinates, but the popup menu is placed in screen
    // coordinates.
    List(this)->ClientToScreen(&at);
    // TPM_RETURNCMD hands back the chosen id instead of posting a command; a dismissed menu gives
    // 0 and changes nothing.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
    if (chosen != kMenuTick && chosen != kMenuUntick)
        return;
    CListCtrl* list = List(this);
    // The menu acts on the highlighted rows, which are separate from the ticked ones. The search
    // starts after the given row, so -1 begins at the top, and a negative result ends it.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, LVNI_SELECTED))
        if (static_cast<size_t>(row) < m_ticks.size())
            m_ticks[static_cast<size_t>(row)] = chosen == kMenuTick;
    Recount();
    Redraw();
}

// Appends the ticked symbols in screen order; when nothing is ticked it tells the user and returns
// false, and the callers then leave the dialog open.
bool CBatchOperateDlg::TickedSymbols(std::vector<symbol_info>& out) const
{
    for (size_t i = 0; i < m_symbols.size(); ++i)
        if (m_ticks[i])
            out.push_back(m_symbols[i]);
    if (out.empty())
        AfxMessageBox(L"请选择要操作的产品", MB_OK);
    return !out.empty();
}

void CBatchOperateDlg::Announce(const block_info& block) { user_blocks::Announce(block, m_ownerFrame); }

void CBatchOperateDlg::OnAddBlock()
{
    std::vector<symbol_info> ticked;
    if (!TickedSymbols(ticked))
        return;
    CSelfBlockManagerDlg choice(this);
    if (choice.DoModal() != IDOK)
        return;
    const block_info block = choice.GetSelectedBlock();
    // Only a reported change is announced, but the dialog closes either way; cancelling the choice
    // of block above keeps it open.
    if (AddBlockMembers(block, ticked))
        Announce(block);
    EndDialog(IDOK);
}

void CBatchOperateDlg::OnAddSelf()
{
    std::vector<symbol_info> ticked;
    if (!TickedSymbols(ticked))
        return;
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    bool added = false;
    // The call stands left of the || so that it runs for every symbol; the other way round, the
    // first success would skip all the rest.
    for (const symbol_info& symbol : ticked)
        added = symbols.AddSelfSymbol(symbol, 0) || added;
    // One announcement covers the whole batch, with the first watch list's name serving as both
    // category and name.
    if (added)
        Announce({CSymbolManager::GetSelfBlockName(0), CSymbolManager::GetSelfBlockName(0)});
    EndDialog(IDOK);
}

void CBatchOperateDlg::OnDelete()
{
    std::vector<symbol_info> ticked;
    if (!TickedSymbols(ticked))
        return;
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    if (BlockApi::IsSelfSymbol(m_block)) {
        // The page may show a watch list other than the first, so the index comes from the block's
        // name.
        const int index = CSymbolManager::GetSelfBlockIndex(m_block.name);
        bool removed = false;
        for (const symbol_info& symbol : ticked) {
            // Symbols not in this list are passed over, so that an announcement follows only when
            // something was there to remove.
            if (!symbols.IsSelfSymbol(symbol, index))
                continue;
            symbols.RemoveSelfSymbol(symbol, index);
            removed = true;
        }
        if (removed)
            Announce(m_block);
    } else if (BlockApi::IsSelfBlock(m_block)) {
        // For a user block the results of the removals are not consulted, and the announcement
        // follows in any case.
        for (const symbol_info& symbol : ticked)
            BlockApi::RemoveMember(m_block, symbol);
        Announce(m_block);
    }
    EndDialog(IDOK);
}

void CBatchOperateDlg::OnRemoveFromBlock()
{
    std::vector<symbol_info> ticked;
    TickedSymbols(ticked);
}

BOOL CBatchOperateDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(kList))
        return CDialog::OnNotify(wp, lp, result);
    switch (hdr->code) {
    case LVN_GETDISPINFO: {
        LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(hdr)->item;
        // A row outside the symbols is answered without touching the item, which protects both
        // vectors from a bad index.
        if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_symbols.size())
            return TRUE;
        const symbol_info& symbol = m_symbols[static_cast<size_t>(item.iItem)];
        // Column 0 shows the code and the other column the name.
        CopyText(item, user_blocks::Wide(item.iSubItem == 0 ? symbol.code : GetSymbolNameEx(symbol)));
        if (item.mask & LVIF_STATE) {
            // State image 1 is an empty box and 2 a ticked one; the macro shifts them to 0x1000
            // and 0x2000, and the mask keeps the item's other state bits.
            item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                         INDEXTOSTATEIMAGEMASK(m_ticks[static_cast<size_t>(item.iItem)] ? 2 : 1);
            item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        return TRUE;
    }
    case NM_CLICK: {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        UINT flags = 0;
        // Only a hit on the box flips the tick; a click on the text just selects the row.
        const int row = List(this)->HitTest(CPoint(click->ptAction), &flags);
        if (row >= 0 && (flags & LVHT_ONITEMSTATEICON))
            Flip(row);
        return TRUE;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(hdr)->wVKey == VK_SPACE)
            Flip(List(this)->GetSelectionMark());
        return TRUE;
    case NM_RCLICK: {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        // A right click below the last row carries -1 and opens no menu.
        if (click->iItem >= 0)
            OnRowMenu(CPoint(click->ptAction));
        return TRUE;
    }
    default: return CDialog::OnNotify(wp, lp, result);
    }
}
