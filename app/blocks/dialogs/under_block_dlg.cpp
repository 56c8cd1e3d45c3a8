/*
 * Lists the blocks that hold one symbol and keeps the change of each block's index up to date.
 * OnInitDialog subscribes to snapshot events, fills the rows, requests the index values and shows
 * what is already in memory; later events arrive through WindowProc and ApplyIndexChange. Both
 * routes end in ShowChange, which writes the cell. m_blocks and m_indices are parallel, one entry
 * per row, and a double-click uses the same position to choose what the target frame opens.
 */
#include "app/blocks/dialogs/under_block_dlg.h"

#include "app/blocks/dialogs/user_blocks.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "base/recordset.h"
#include "dmc/BlockApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/resource.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

#include <cwchar>
#include <mutex>

namespace {

using D = CUnderBlockDlg;

void RegisterUnderBlockTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"所属板块";
        t.cx = 280;
        t.cy = 180;
        t.items = {
            dlg::Control(L"", D::kList, WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6,
                         268, 146),
            dlg::DefPushButton(L"关闭", IDOK, 224, 160, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

CListCtrl* List(const CWnd* dlg) { return static_cast<CListCtrl*>(dlg->GetDlgItem(D::kList)); }

// A block without an index is recognised by this empty symbol; such rows are kept but are neither
// requested nor updated.
bool IsEmpty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

// Categories whose blocks are not the symbol's own.
bool IsListed(const std::string& category)
{
    for (const wchar_t* hidden : {L"统计指数", L"置顶商品"})
        if (category == qen::text::wide_to_gbk(hidden))
            return false;
    return category != "BlockRankingTop";
}

}  // namespace

CUnderBlockDlg::CUnderBlockDlg(CWnd* target, const symbol_info& symbol, CWnd* parent)
    : CDialog(kTemplate, parent), m_target(target), m_symbol(symbol), m_receiver(this)
{
    RegisterUnderBlockTemplate();
}

BOOL CUnderBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl* list = List(this);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int column = 0;
    // The order of the titles must match the k...Column constants, which address the cells and
    // interpret double-clicks.
    for (const wchar_t* title : {L"板块名称", L"类别", L"品种数", L"板块指数"})
        list->InsertColumn(column++, title, LVCFMT_LEFT, 100);
    // Subscribing comes before the request below, so that an answer cannot arrive while nobody is
    // listening.
    m_receiver.Subscribe(static_cast<int>(q_event_kind::item_memory_recovery));
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(&m_receiver);

    std::vector<block_info> blocks;
    BlockApi::GetBlockListOfSymbol(m_symbol, blocks);
    std::vector<symbol_info> requested;
    for (const block_info& block : blocks) {
        if (!IsListed(block.category))
            continue;
        const symbol_info index = BlockApi::GetBlockIndex(block);
        std::vector<symbol_info> members;
        BlockApi::GetMemberList(block, members);
        const int row = list->InsertItem(list->GetItemCount(), user_blocks::Wide(block.name).c_str());
        list->SetItemText(row, kCategoryColumn, user_blocks::Wide(block.category).c_str());
        list->SetItemText(row, kCountColumn, std::to_wstring(members.size()).c_str());
        // The item data is the position in m_blocks and m_indices, taken before the push_back
        // calls: the first listed block gets 0. Hidden categories are skipped earlier and leave no
        // gap.
        list->SetItemData(row, m_blocks.size());
        m_blocks.push_back(block);
        // Stored even when empty, to keep this vector in step with m_blocks.
        m_indices.push_back(index);
        if (!IsEmpty(index))
            requested.push_back(index);
    }
    if (!requested.empty())
        NetApi::ReqeustActMemory(requested, {kChangeItem});
    // Shows values already held in memory at once; the requested ones follow as events.
    UpdateIndexChange();
    return TRUE;
}

// Writes the change from one record into the rows of its index; 1.234 is shown as "1.23%". If the
// item is missing or cannot be read, the cells keep their former text.
void CUnderBlockDlg::ShowChange(const symbol_info& index, const qen::rs::recordset& records, int record)
{
    const int field = records.get_fieldinfo_pos(kChangeItem);
    float change = 0;
    if (field < 0 || !records.get_field(record, field).get(change))
        return;
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f%%", static_cast<double>(change));
    CListCtrl* list = List(this);
    // The loop does not stop at the first match, because several blocks may share an index. The
    // vector position doubles as the list row here, so sorting the list or deleting rows would put
    // values beside the wrong blocks.
    for (size_t row = 0; row < m_indices.size(); ++row)
        if (m_indices[row] == index)
            list->SetItemText(static_cast<int>(row), kIndexColumn, text);
}

void CUnderBlockDlg::UpdateIndexChange()
{
    for (const symbol_info& index : m_indices) {
        if (IsEmpty(index))
            continue;
        qen::rs::recordset records;
        // A result below 100 counts as success; the record and field counts are checked as well,
        // since record 0 is read next.
        if (QuoApi::GetMemoryRecordsetByItemno(records, index, {kChangeItem}) < 100 && records.get_reccount() > 0 &&
            records.get_fieldcount() > 0)
            ShowChange(index, records, 0);
    }
}

// Symbol i belongs to record i, and the loop ends at the shorter of the two. The kind is checked
// before the cast, because the cast itself verifies nothing; a null event or one of another kind
// is ignored.
void CUnderBlockDlg::ApplyIndexChange(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    const auto* items = evt && evt->kind() == q_event_kind::item_memory_recovery
                            ? static_cast<const dm_evt_item_memory_recovery*>(evt.get())
                            : nullptr;
    if (!items)
        return;
    for (size_t i = 0; i < items->symbols.size() && i < items->records.get_reccount(); ++i)
        ShowChange(items->symbols[i], items->records, static_cast<int>(i));
}

// Here row is a position in m_blocks, which OnNotify takes from the item data. Column 3 shows the
// block's index in the target frame; columns 0 to 2 open the block's own list through its command
// id.
void CUnderBlockDlg::OpenRow(int row, int column)
{
    if (row < 0 || static_cast<size_t>(row) >= m_blocks.size())
        return;
    const XMsgSender target(m_target);
    if (column == kIndexColumn) {
        const symbol_info& index = m_indices[static_cast<size_t>(row)];
        // A block without an index has nothing to show.
        if (IsEmpty(index))
            return;
        target.PostCommand(4403);
        target.PostSymbol(index, 0);
        target.PostForce(0);
        // The opener may not have set a broadcast function, and calling an empty std::function
        // would throw.
        if (boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().MMSymbolSync &&
            m_broadcast)
            m_broadcast(index, 0);
        return;
    }
    target.PostCommand(4401);
    target.PostCommand(static_cast<unsigned long>(GetBlockCmdId(m_blocks[static_cast<size_t>(row)])));
}

BOOL CUnderBlockDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(kList) && hdr->code == NM_DBLCLK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        // A double-click on the empty part of the list reports item -1 and opens nothing.
        if (click->iItem >= 0)
            OpenRow(static_cast<int>(List(this)->GetItemData(click->iItem)), click->iSubItem);
        return TRUE;
    }
    return CDialog::OnNotify(wp, lp, result);
}

LRESULT CUnderBlockDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        std::shared_ptr<qen::evt::evtbase> evt;
        // Takes one event from the receiver's queue per message; if the queue is empty, the
        // message is simply consumed.
        if (m_receiver.PopEvent(evt))
            ApplyIndexChange(evt);
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

// The event manager was given the address of a member of this dialog, so the receiver must be
// unregistered before the dialog goes away. That is done first, and the leftover subscriptions and
// queued events are dropped after it.
void CUnderBlockDlg::OnDestroy()
{
    boost::serialization::singleton<CEventMan>::get_mutable_instance().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
    CDialog::OnDestroy();
}
