/*
 * Checks the dialog that lists the blocks a symbol belongs to, and what it tells its frame when a
 * cell is opened. The fixture builds five blocks around one symbol through BlockApi and gives two
 * of them the same index. Each test installs a modal loop hook before DoModal, works on the open
 * dialog from inside the hook and ends it with IDOK. Messages to the frame are turned into text
 * lines by TargetFrame, so a single comparison covers both their content and their order.
 */
#include "app/blocks/dialogs/under_block_dlg.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "dmc/BlockApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/app/blocks/dialogs/gbk_text.h"
#include "tests/platform/winui/gui_fixture.h"

#include <algorithm>

namespace {

namespace ui = qen::winui::testing;

// The target frame: what it is told, one line per message.
class TargetFrame : public CWnd {
public:
    std::vector<std::string> told;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            // The type of the first parameter picks the line, which relies on GetParamAs giving
            // null for another type. Code 3 is kept out of the command branch so that it goes on
            // to the symbol check; what fits neither is recorded by its code.
            if (const auto* command = msg->GetParamAs<XMsgParamULong>(0); command && msg->GetCode() != 3)
                told.push_back("command " + std::to_string(command->GetValue()));
            else if (const auto* symbol = msg->GetParamAs<XMsgParamSymbol>(0))
                told.push_back("symbol " + symbol->GetValue().code);
            else
                told.push_back("code " + std::to_string(msg->GetCode()));
            // The message travels as a raw pointer in LPARAM and the receiver gives up its hold
            // here, so everything needed from it must be copied into `told` before this.
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// 600000 is in an industry and a region (one index for both), a user block without index, and
// the categories a symbol's own blocks never come from.
class OwningBlocks : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTop(frame, 0, 0, 50, 50));
        // Other tests of the process may have left the symbol in a block.
        std::vector<block_info> earlier;
        BlockApi::GetBlockListOfSymbol(pufa, earlier);
        for (const block_info& block : earlier)
            BlockApi::RemoveMember(block, pufa);
        for (const auto& [category, name] : kBlocks) {
            BlockApi::Create(gbk(category), gbk(name));
            BlockApi::AddMember({gbk(category), gbk(name)}, pufa);
        }
        // A second member makes this block's count 2 while the other listed blocks stay at 1, so
        // the count column cannot pass with a constant.
        BlockApi::AddMember({gbk(L"行业板块"), gbk(L"银行")}, {1, "000001"});
        BlockApi::SetBlockIndex({gbk(L"行业板块"), gbk(L"银行")}, index);
        BlockApi::SetBlockIndex({gbk(L"地区板块"), gbk(L"上海")}, index);
        // Registers a command id for this block; the double-click test later looks up the same id
        // with GetBlockCmdId.
        AddBlockCmdId({gbk(L"行业板块"), gbk(L"银行")});
    }
    void TearDown() override
    {
        ui::ResetHooks();
        // The blocks are held outside the fixture, so the table that created them is walked again
        // to remove them.
        for (const auto& [category, name] : kBlocks)
            BlockApi::Remove({gbk(category), gbk(name)});
        frame.DestroyWindow();
        GuiTest::TearDown();
    }
    static std::vector<std::wstring> Row(CWnd* dialog, int row)
    {
        // The four cells are the block's name, its category, its member count and the change of
        // its index.
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CUnderBlockDlg::kList));
        std::vector<std::wstring> cells;
        for (int column = 0; column < 4; ++column)
            cells.push_back(list->GetItemText(row, column).GetString());
        return cells;
    }
    // One snapshot answer: the change of the index.
    static std::shared_ptr<dm_evt_item_memory_recovery> Answer(const symbol_info& symbol, float change)
    {
        auto evt = std::make_shared<dm_evt_item_memory_recovery>();
        evt->symbols = {symbol};
        const qen::rs::rs_fieldinfo_t infos[] = {{CUnderBlockDlg::kChangeItem, qen::rs::RS_FLOAT, 0, 4}};
        evt->records = qen::rs::recordset(1, infos, 1);
        // The answer has one row with one float field, and the row count is set before the value
        // is written to row 0, field 0.
        evt->records.set_reccount(1);
        evt->records.set_field_buffer(0, 0, &change);
        return evt;
    }

    // The order is two blocks that get an index in SetUp, one without, and two whose categories
    // the dialog must leave out.
    static constexpr std::pair<const wchar_t*, const wchar_t*> kBlocks[] = {
        {L"行业板块", L"银行"}, {L"地区板块", L"上海"}, {L"自选板块", L"我的"},
        {L"统计指数", L"全部"}, {L"置顶商品", L"置顶"},
    };
    const symbol_info pufa{2, "600000"}, index{2, "880001"};
    TargetFrame frame;
};

TEST_F(OwningBlocks, ListsTheSymbolsBlocksAndFillsBothRowsOfAnIndexFromOneAnswer)
{
    ui::OnModalLoop([&](CWnd* dialog) {
        auto* blocks = static_cast<CUnderBlockDlg*>(dialog);
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CUnderBlockDlg::kList));
        EXPECT_EQ(list->GetItemCount(), 3) << "统计指数 and 置顶商品 never appear";
        std::vector<std::vector<std::wstring>> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(Row(dialog, row));
        // Sorting takes the dialog's own row order out of the comparison. The names compare by
        // character code, which puts 上海 before 我的 and 我的 before 银行.
        std::sort(rows.begin(), rows.end());
        // The last cell is empty in all three rows because no index answer has been applied yet.
        EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"上海", L"地区板块", L"1", L""},
                                                                {L"我的", L"自选板块", L"1", L""},
                                                                {L"银行", L"行业板块", L"2", L""}}));
        blocks->ApplyIndexChange(Answer(index, 1.25f));
        int filled = 0;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            const std::wstring cell = Row(dialog, row)[3];
            // An empty cell is skipped rather than failed, since the block without an index has
            // nothing to show. The count below catches a row that should have been filled: 1.25
            // must appear exactly twice.
            if (cell.empty()) continue;
            EXPECT_EQ(cell, L"1.25%");
            ++filled;
        }
        EXPECT_EQ(filled, 2) << "both blocks of the index, from one answer";
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CUnderBlockDlg dialog(&frame, pufa);
    dialog.DoModal();
}

// Of the four calls, the name cell yields command 4401 and the block's page, and the index cell
// yields command 4403, the symbol 880001 and code 9. The index cell of the block without an index
// and the unknown item 99 must add nothing.
TEST_F(OwningBlocks, ADoubleClickOpensTheBlockOrShowsItsIndexAndAnIndexlessCellDoesNothing)
{
    ui::OnModalLoop([&](CWnd* dialog) {
        auto* blocks = static_cast<CUnderBlockDlg*>(dialog);
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CUnderBlockDlg::kList));
        int bank = -1, mine = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // OpenRow is given the item data, not the row position, so the block is found by name
            // whatever order the rows are in.
            if (Row(dialog, row)[0] == L"银行") bank = static_cast<int>(list->GetItemData(row));
            if (Row(dialog, row)[0] == L"我的") mine = static_cast<int>(list->GetItemData(row));
        }
        blocks->OpenRow(bank, CUnderBlockDlg::kNameColumn);
        blocks->OpenRow(bank, CUnderBlockDlg::kIndexColumn);
        blocks->OpenRow(mine, CUnderBlockDlg::kIndexColumn);
        blocks->OpenRow(99, CUnderBlockDlg::kNameColumn);
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    CUnderBlockDlg dialog(&frame, pufa);
    dialog.DoModal();
    // Delivers messages still queued for the frame; `told` is complete only after this.
    ui::Pump();
    const int bank_page = GetBlockCmdId({gbk(L"行业板块"), gbk(L"银行")});
    EXPECT_EQ(frame.told, (std::vector<std::string>{"command 4401", "command " + std::to_string(bank_page),
                                                     "command 4403", "symbol 880001", "code 9"}));
}

}  // namespace
