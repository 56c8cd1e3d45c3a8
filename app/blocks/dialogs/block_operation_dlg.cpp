/*
 * Lists the first watch list and the user blocks with tick boxes and keeps the result of combining
 * the ticked ones up to date. A changed tick or a click on either radio button leads to Recompute,
 * which reads the members again, combines them into m_result and refills the result list and the
 * count. Saving writes m_result to a chosen block, announces it to the owner frame and leaves the
 * dialog open for another combination.
 */
#include "app/blocks/dialogs/block_operation_dlg.h"

#include "app/blocks/dialogs/block_arithmetic.h"
#include "app/blocks/dialogs/fill_chosen_block.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/blocks/symbol_names.h"
#include "app/shell/symbol_manager.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"

#include <cwchar>
#include <mutex>

namespace {

using D = CBlockOperationDlg;

void RegisterBlockOperationTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"板块运算";
        t.cx = 300;
        t.cy = 200;
        t.items = {
            dlg::LText(L"选择板块 :", IDC_STATIC, 6, 6, 80, 10),
            dlg::Control(L"", D::kBlocks, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 18, 140, 150),
            dlg::AutoRadioButton(L"交集", D::kIntersection, 6, 174, 40, 10, WS_GROUP | WS_TABSTOP),
            dlg::AutoRadioButton(L"并集", D::kUnion, 50, 174, 40, 10),
            dlg::Control(L"", D::kResult, WC_LISTVIEW,
                         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 154, 18, 140, 150),
            dlg::LText(L"", D::kCount, 154, 174, 60, 10),
            dlg::PushButton(L"保存到板块", D::kSave, 234, 180, 60, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* List(const CWnd* dlg, int id) { return static_cast<CListCtrl*>(dlg->GetDlgItem(id)); }

}  // namespace

CBlockOperationDlg::CBlockOperationDlg(CWnd* owner_frame, CWnd* parent)
    : CDialog(kTemplate, parent), m_ownerFrame(owner_frame)
{
    RegisterBlockOperationTemplate();
    MapCommand(kSave, &CBlockOperationDlg::OnSave);
    // Both radio buttons share one handler, since an automatic radio button has already switched
    // when its click arrives and Recompute reads the new state.
    MapCommand(kIntersection, &CBlockOperationDlg::Recompute);
    MapCommand(kUnion, &CBlockOperationDlg::Recompute);
}

BOOL CBlockOperationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* blocks = List(this, kBlocks);
    blocks->SetExtendedStyle(blocks->GetExtendedStyle() | LVS_EX_CHECKBOXES);
    blocks->InsertColumn(0, L"", LVCFMT_LEFT, 200);
    List(this, kResult)->InsertColumn(0, L"", LVCFMT_LEFT, 200);
    CheckDlgButton(kIntersection, BST_CHECKED);
    // The watch list goes in first because the loop below shows entry 0 by its name alone and the
    // others as "category - name".
    m_blocks.emplace_back(CSymbolManager::GetSelfBlockName(0), CSymbolManager::GetSelfBlockName(0));
    BlockApi::GetBlockList(user_blocks::Category(), m_blocks, false);
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const std::wstring text = i == 0 ? user_blocks::Wide(m_blocks[i].name)
                                         : user_blocks::Wide(m_blocks[i].category) + L" - " +
                                               user_blocks::Wide(m_blocks[i].name);
        // Rows are inserted in the order of m_blocks, and Recompute relies on row and index being
        // equal.
        const int row = blocks->InsertItem(static_cast<int>(i), text.c_str());
        blocks->SetItemData(row, i);
    }
    // Nothing is ticked yet, so this shows an empty result and a count of 0.
    Recompute();
    return TRUE;
}

void CBlockOperationDlg::Recompute()
{
    CListCtrl* blocks = List(this, kBlocks);
    std::vector<std::vector<symbol_info>> ticked;
    // The second bound keeps a row without a matching block from being read.
    for (int row = 0; row < blocks->GetItemCount() && static_cast<size_t>(row) < m_blocks.size(); ++row) {
        if (!blocks->GetCheck(row))
            continue;
        // The entry is added before its members are read. When the call returns 100 or more, the
        // block still takes part as an empty one: it empties an intersection and adds nothing to a
        // union.
        ticked.emplace_back();
        if (BlockApi::GetMemberList(m_blocks[static_cast<size_t>(row)], ticked.back()) >= 100)
            ticked.back().clear();
    }
    // Anything but a checked union button counts as intersection.
    const auto mode = IsDlgButtonChecked(kUnion) == BST_CHECKED ? BlockSetMode::Union : BlockSetMode::Intersection;
    m_result = CombineBlocks(ticked, mode);
    CListCtrl* result = List(this, kResult);
    // The rows are rebuilt from scratch, so row i again shows m_result[i].
    result->DeleteAllItems();
    for (size_t i = 0; i < m_result.size(); ++i)
        result->InsertItem(static_cast<int>(i), user_blocks::Wide(GetSymbolNameEx(m_result[i])).c_str());
    wchar_t count[32];
    std::swprintf(count, 32, L"%d只", result->GetItemCount());
    SetDlgItemText(kCount, count);
}

void CBlockOperationDlg::OnSave()
{
    CSelfBlockManagerDlg choice(this);
    if (choice.DoModal() != IDOK)
        return;
    const block_info block = choice.GetSelectedBlock();
    // A block with neither category nor name counts as no choice, and nothing is written.
    if (block.category.empty() && block.name.empty())
        return;
    // The frame hears of the block only when filling it reports success.
    if (FillChosenBlock(this, block, m_result))
        user_blocks::Announce(block, m_ownerFrame);
}

BOOL CBlockOperationDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kBlocks) && hdr->code == LVN_ITEMCHANGED) {
        // This notification also comes for selection and focus changes. Comparing old and new
        // image bits filters those out: ticking goes from 0x1000 to 0x2000 and differs, while
        // selecting a row leaves the bits equal and spares a recomputation.
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
        // A tick lives in the state image bits.
        if ((change->uChanged & LVIF_STATE) &&
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) != 0)
            Recompute();
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}
