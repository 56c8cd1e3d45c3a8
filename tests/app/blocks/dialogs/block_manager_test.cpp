/*
 * Drives the block manager dialog and checks its lists, the block store behind them and the change
 * messages sent to its owner frame. Run opens the manager, hands it to the test's lambda inside
 * the modal loop, presses OK and pumps the queue, so that frame.blocks is complete when the test
 * reads it. The store and the interface settings are shared by the whole process; SetUp builds a
 * known state and TearDown removes the user blocks. Tests that loop over cases restore the members
 * or the order themselves before each case.
 */
#include "app/blocks/dialogs/self_select_symbol_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/config/config.h"
#include "app/pages/controls/drag_list_ctrl.h"
#include "app/shell/hot_key.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/blocks/dialogs/gbk_text.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace ui = qen::winui::testing;

using Names = std::vector<std::wstring>;
using Symbols = std::vector<symbol_info>;

// The frame told about changes: the blocks of the "Block" messages it gets.
class NotifyFrame : public CWnd {
public:
    std::vector<block_info> blocks;

protected:
    // The message pointer travels in lp and this window, as the receiver, must release it,
    // whatever its code. Only a message with code 14 and a block as first parameter is recorded;
    // the pointer stays null for another code or another parameter type.
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            if (const auto* block = msg->GetCode() == 14 ? msg->GetParamAs<XMsgParamBlock>(0) : nullptr)
                blocks.push_back(block->GetValue());
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Returns the live settings by reference, so an assignment takes effect for the next operation of
// the dialog.
CInterfaceConfig& Interface() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig(); }

// User blocks 一 二 三 四, 一 holding A B C; the watch lists; a notify frame and recorded boxes.
class BlockManager : public GuiTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i <= 10; ++i)
            BlockApi::Create(gbk(L"自选股"), i == 0 ? gbk(L"自选股") : gbk(L"自选股") + std::to_string(i));
        for (const wchar_t* name : {L"一", L"二", L"三", L"四"})
            BlockApi::Create(user_blocks::Category(), gbk(name));
        BlockApi::AddMembers(First(), {a, b, c});
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        // The frame must exist before Run, which passes it to the manager as the window to notify.
        ASSERT_TRUE(CreateTop(frame, 0, 0, 100, 100));
        Interface().SelfBlockAddFront = 0;
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they go before anything they could touch is taken
        // down.
        ui::ResetHooks();
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(user_blocks::Category(), blocks, false);
        for (const block_info& block : blocks)
            BlockApi::Remove(block);
        Interface().SelfBlockAddFront = 0;
        frame.DestroyWindow();
        GuiTest::TearDown();
    }
    // Names the block 一 by its key, not by its row: after a drag or a deletion it still means 一,
    // wherever that block stands.
    static block_info First() { return user_blocks::Block(gbk(L"一")); }
    static Names Rows(CWnd* dialog, int id)
    {
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(id));
        Names rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row, 0).GetString());
        return rows;
    }
    // Reads the order from the store rather than from the dialog, so it also works after the
    // manager has closed.
    static Names StoreOrder()
    {
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(user_blocks::Category(), blocks, false);
        Names names;
        for (const block_info& block : blocks)
            names.push_back(qen::text::gbk_to_wide(block.name));
        return names;
    }
    static Symbols Members(const block_info& block)
    {
        Symbols members;
        BlockApi::GetMemberList(block, members);
        return members;
    }
    static void Press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void SelectMember(CWnd* dialog, int row)
    {
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CSelfSelectSymbolDlg::kMembers));
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The block list reports a drop as it does at the end of a drag.
    static void Drop(CWnd* dialog, int on, std::vector<int> dragged)
    {
        // The notification carries a bare pointer without a length, so -1 marks the end of the
        // dragged rows. The vector is a copy owned by this call and lives until SendMessage
        // returns.
        dragged.push_back(-1);
        NMLISTVIEW drop{};
        drop.hdr.hwndFrom = dialog->GetDlgItem(CSelfSelectSymbolDlg::kBlocks)->GetSafeHwnd();
        drop.hdr.idFrom = CSelfSelectSymbolDlg::kBlocks;
        drop.hdr.code = CDragListCtrl::kDropNotify;
        // The row under the drop; lParam holds the rows that were dragged.
        drop.iItem = on;
        drop.lParam = reinterpret_cast<LPARAM>(dragged.data());
        dialog->SendMessage(WM_NOTIFY, CSelfSelectSymbolDlg::kBlocks, reinterpret_cast<LPARAM>(&drop));
    }
    static void ChooseTab(CWnd* dialog, int tab)
    {
        // SetCurSel changes the tab without sending TCN_SELCHANGE, so the notification that makes
        // the dialog refill its lists is sent by hand.
        static_cast<CTabCtrl*>(dialog->GetDlgItem(CSelfSelectSymbolDlg::kTabs))->SetCurSel(tab);
        NMHDR change{dialog->GetDlgItem(CSelfSelectSymbolDlg::kTabs)->GetSafeHwnd(),
                     static_cast<UINT_PTR>(CSelfSelectSymbolDlg::kTabs), static_cast<UINT>(TCN_SELCHANGE)};
        dialog->SendMessage(WM_NOTIFY, CSelfSelectSymbolDlg::kTabs, reinterpret_cast<LPARAM>(&change));
    }
    void Run(std::function<void(CSelfSelectSymbolDlg*)> drive)
    {
        ui::OnModalLoop([&](CWnd* dialog) {
            // The hook also sees dialogs that the manager opens. They are cancelled, so a test
            // that meets one goes on without hanging.
            if (auto* manager = dynamic_cast<CSelfSelectSymbolDlg*>(dialog)) {
                drive(manager);
                Press(dialog, IDOK);
            } else {
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        CSelfSelectSymbolDlg manager(&frame);
        manager.DoModal();
        // Delivers what is still queued for the frame; without it the counts of announced blocks
        // could be taken too early.
        ui::Pump();
    }

    const symbol_info a{1, "000001"}, b{1, "000002"}, c{2, "600000"};
    NotifyFrame frame;
    std::vector<std::wstring> boxes;
};

TEST_F(BlockManager, OpensOnTheUserBlocksWithTheFirstBlocksMembersAndTheWatchListsAreFixed)
{
    Run([&](CSelfSelectSymbolDlg* dialog) {
        EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kBlocks), (Names{L"一", L"二", L"三", L"四"}));
        EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kMembers).size(), 3u);
        CString count;
        dialog->GetDlgItemText(CSelfSelectSymbolDlg::kCount, count);
        // Three members and one selected: the manager opens with a member already selected.
        EXPECT_EQ(std::wstring(count.GetString()), L"共3只 选中1只");

        ChooseTab(dialog, 0);
        const Names lists = Rows(dialog, CSelfSelectSymbolDlg::kBlocks);
        ASSERT_EQ(lists.size(), 11u);
        EXPECT_EQ(lists[10], L"自选股10");
        EXPECT_FALSE(dialog->GetDlgItem(CSelfSelectSymbolDlg::kNewBlock)->IsWindowEnabled());
        // On the user blocks this drop would move rows 2 and 3 to the top; on the watch lists it
        // must change neither the rows nor, as checked after closing, the announcements.
        Drop(dialog, 0, {2, 3});
        EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kBlocks), lists) << "no drag on the watch lists";
    });
    EXPECT_EQ(StoreOrder(), (Names{L"一", L"二", L"三", L"四"}));
    EXPECT_TRUE(frame.blocks.empty());
}

TEST_F(BlockManager, DraggedBlocksKeepTheirNewOrderInTheStoreAndTheFile)
{
    // Rows dragged upwards go before the drop row and rows dragged downwards go after it: 2 and 3
    // onto 0 give 三 四 一 二, and 0 onto 3 gives 二 三 四 一.
    const struct {
        int on;
        std::vector<int> dragged;
        Names order;
    } cases[] = {
        {0, {2, 3}, {L"三", L"四", L"一", L"二"}},
        {3, {0}, {L"二", L"三", L"四", L"一"}},
    };
    const std::string file = (std::filesystem::temp_directory_path() / "block_manager_order.xml").string();
    for (const auto& k : cases) {
        // The previous case left its own order in the store, so the starting order is set again
        // and the announcements are cleared.
        BlockApi::Reorder(user_blocks::Category(), {gbk(L"一"), gbk(L"二"), gbk(L"三"), gbk(L"四")});
        frame.blocks.clear();
        Run([&](CSelfSelectSymbolDlg* dialog) {
            Drop(dialog, k.on, k.dragged);
            EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kBlocks), k.order);
        });
        EXPECT_EQ(StoreOrder(), k.order);
        EXPECT_EQ(Members(First()), (Symbols{a, b, c})) << "members stay with their block";
        EXPECT_EQ(frame.blocks.size(), 1u) << "a reorder is announced, so that it is saved";

        ASSERT_TRUE(BlockApi::Save(file, {user_blocks::Category()}));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // The offsets at which the names occur in the saved text, taken in the expected order;
        // ascending offsets mean that the file lists the blocks in that order.
        std::vector<size_t> at;
        for (const std::wstring& name : k.order)
            at.push_back(text.str().find("N=\"" + qen::text::wide_to_utf8(name) + "\""));
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text.str();
    }
    std::filesystem::remove(file);
}

// A code typed into the manager opens one wizard; its symbol, posted back, joins the shown block.
// The characters typed into the wizard are the wizard's, however they pass the manager.
TEST_F(BlockManager, ATypedCodeOpensOneWizardWhoseSymbolJoinsTheShownBlock)
{
    CHotKey& catalogue = boost::serialization::singleton<CHotKey>::get_mutable_instance();
    // The catalogue is emptied first, so that 600004 is the only symbol that Enter can pick in the
    // wizard.
    catalogue = CHotKey{};
    catalogue.AddSymbol(symbol_info{2, "600004"});
    catalogue.SortItems();
    int wizards = 0;
    ui::OnModalLoop([&](CWnd* dialog) {
        if (dynamic_cast<CKeyWizzardDlg*>(dialog)) {
            ++wizards;
            ui::Pump();  // the first key, posted at opening
            // The 6 that opened the wizard is already its first character; these five complete it
            // to 600004.
            for (wchar_t ch : std::wstring(L"00004"))
                ui::KeyPress(ch, std::wstring(1, ch));
            ui::Pump();
            ui::KeyPress(VK_RETURN, L"\r");
            return;
        }
        // The key has to arrive through a child control of the manager, as it does when a user
        // types with the member list focused.
        dialog->GetDlgItem(CSelfSelectSymbolDlg::kMembers)->SetFocus();
        ui::KeyPress('6', L"6");
        ui::Pump();
        Press(dialog, IDOK);
    });
    CSelfSelectSymbolDlg manager(&frame);
    manager.DoModal();
    ui::Pump();
    // The catalogue is shared with other tests, so the entry added here is taken out again.
    catalogue = CHotKey{};
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(Members(First()), (Symbols{a, b, c, {2, "600004"}}));
}

TEST_F(BlockManager, AddingHonoursAddFrontAndAnnouncesOnlyChanges)
{
    // With the setting off, b is already a member and nothing changes, hence no announcement; a
    // new symbol goes to the end. With it on, c moves from last to first and the count stays at 3,
    // yet the changed order is announced.
    const struct {
        const char* what;
        int front;
        symbol_info added;
        Symbols after;
        size_t announced;
    } cases[] = {
        {"off: a member again adds nothing", 0, b, {a, b, c}, 0},
        {"off: a new symbol goes last", 0, {2, "600001"}, {a, b, c, {2, "600001"}}, 1},
        {"on: a member moves first", 1, c, {c, a, b}, 1},
    };
    for (const auto& k : cases) {
        // Each case starts from a b c with no recorded announcements, independent of the case
        // before it.
        BlockApi::ReplaceMembers(First(), {a, b, c});
        Interface().SelfBlockAddFront = k.front;
        frame.blocks.clear();
        Run([&](CSelfSelectSymbolDlg* dialog) {
            dialog->AddSymbolsToBlock({k.added});
            EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kMembers).size(), k.after.size()) << k.what;
        });
        EXPECT_EQ(Members(First()), k.after) << k.what;
        EXPECT_EQ(frame.blocks.size(), k.announced) << k.what;
    }
}

TEST_F(BlockManager, MembersMoveOneStepAndTheEndsStay)
{
    Run([&](CSelfSelectSymbolDlg* dialog) {
        SelectMember(dialog, 0);
        Press(dialog, CSelfSelectSymbolDlg::kUp);
        SelectMember(dialog, 2);
        Press(dialog, CSelfSelectSymbolDlg::kDown);
        EXPECT_EQ(Members(First()), (Symbols{a, b, c})) << "first up and last down do nothing";
        SelectMember(dialog, 0);
        // Moving a down twice gives b a c and then b c a. The second press has no SelectMember
        // before it, so it works only because the selection follows the moved row.
        Press(dialog, CSelfSelectSymbolDlg::kDown);
        EXPECT_EQ(Members(First()), (Symbols{b, a, c}));
        Press(dialog, CSelfSelectSymbolDlg::kDown);  // the moved row stays selected
        EXPECT_EQ(Members(First()), (Symbols{b, c, a}));
        // Row 0 is now b, so its removal leaves c a.
        SelectMember(dialog, 0);
        Press(dialog, CSelfSelectSymbolDlg::kRemove);
        EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kMembers).size(), 2u);
    });
    EXPECT_EQ(Members(First()), (Symbols{c, a}));
    // Two moves and one removal make three announcements; the two presses at the ends add none.
    EXPECT_EQ(frame.blocks, (std::vector<block_info>(3, First())));
}

TEST_F(BlockManager, WithoutABlockTheOperationsAskForOne)
{
    std::vector<block_info> blocks;
    BlockApi::GetBlockList(user_blocks::Category(), blocks, false);
    for (const block_info& block : blocks)
        BlockApi::Remove(block);
    Run([&](CSelfSelectSymbolDlg* dialog) {
        EXPECT_TRUE(Rows(dialog, CSelfSelectSymbolDlg::kBlocks).empty());
        for (int id : {CSelfSelectSymbolDlg::kDeleteBlock, CSelfSelectSymbolDlg::kAdd, CSelfSelectSymbolDlg::kImport,
                       CSelfSelectSymbolDlg::kExport})
            Press(dialog, id);
        // These three do nothing without a block and open no box, so seven presses give only the
        // four boxes expected below.
        for (int id : {CSelfSelectSymbolDlg::kRenameBlock, CSelfSelectSymbolDlg::kRemove, CSelfSelectSymbolDlg::kUp})
            Press(dialog, id);  // silent
    });
    EXPECT_EQ(boxes, Names(4, L"请选择要操作的板块"));
}

TEST_F(BlockManager, DeletingABlockSelectsTheNextAndIsAnnounced)
{
    Run([&](CSelfSelectSymbolDlg* dialog) {
        Press(dialog, CSelfSelectSymbolDlg::kDeleteBlock);
        EXPECT_EQ(Rows(dialog, CSelfSelectSymbolDlg::kBlocks), (Names{L"二", L"三", L"四"}));
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CSelfSelectSymbolDlg::kBlocks));
        // Row 0 is now 二, the block that followed the deleted one.
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
    });
    EXPECT_EQ(StoreOrder(), (Names{L"二", L"三", L"四"}));
    // The announcement names the deleted block, which is no longer in the store by then.
    EXPECT_EQ(frame.blocks, (std::vector<block_info>{First()}));
}

}  // namespace
