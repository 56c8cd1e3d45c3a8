/*
 * Lists the user blocks that hold one symbol and takes the symbol out of the ones the user checks.
 * OnInitDialog asks the block store for the blocks of m_symbol and gives each qualifying one a
 * row. OnDelete rebuilds a block from each checked row's text, removes the symbol there and
 * records the block in m_removed, which the caller reads once the dialog has ended with IDOK.
 */
#include "app/blocks/dialogs/delete_self_block_member_dlg.h"

#include "app/blocks/dialogs/user_blocks.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>

#include <mutex>

namespace {

using D = CDeleteSelfBlockMemberDlg;

void RegisterDeleteMemberTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"从自定义板块中删除";
        t.cx = 180;
        t.cy = 160;
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 168,
                         128),
            dlg::DefPushButton(L"删除", D::kDelete, 66, 140, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 124, 140, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* List(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kList)); }

}  // namespace

CDeleteSelfBlockMemberDlg::CDeleteSelfBlockMemberDlg(const symbol_info& symbol, CWnd* parent)
    : CDialog(kTemplate, parent), m_symbol(symbol)
{
    RegisterDeleteMemberTemplate();
    MapCommand(kDelete, &CDeleteSelfBlockMemberDlg::OnDelete);
}

BOOL CDeleteSelfBlockMemberDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List(this);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list->InsertColumn(0, L"", LVCFMT_LEFT, 200);
    std::vector<block_info> holders;
    BlockApi::GetBlockListOfSymbol(m_symbol, holders);
    for (const block_info& block : holders) {
        // The query names only the symbol, so blocks of other categories and children of other
        // blocks are filtered out here.
        if (block.category == user_blocks::Category() && block.parent.empty())
            list->InsertItem(list->GetItemCount(), user_blocks::Wide(block.name).c_str());
    }
    return TRUE;
}

void CDeleteSelfBlockMemberDlg::OnDelete()
{
    CListCtrl* list = List(this);
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (!list->GetCheck(row))
            continue;
        // The row text is the only link back to the block, so the name has to survive the way from
        // GBK to wide text and back.
        const block_info block = user_blocks::Block(user_blocks::Gbk(list->GetItemText(row, 0)));
        BlockApi::RemoveMember(block, m_symbol);
        symbols.ResetSymbolList(GetBlockCmdId(block));
        m_removed.push_back(block);
    }
    // With no box checked the dialog still ends with IDOK and m_removed stays empty.
    EndDialog(IDOK);
}
