// The view's block and mark commands open the block dialogs themselves: 添加到自定义板块 (4206),
// 从自定义板块删除 (4207), 所属板块 (4210) and the mark dialog act on the view's symbol and tell
// the view's owner frame.
#include "app/blocks/dialogs/add_symbol_mark_dlg.h"
#include "app/blocks/dialogs/delete_self_block_member_dlg.h"
#include "app/blocks/dialogs/under_block_dlg.h"
#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "platform/winui/listctrl.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/pages/probe_views.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

using namespace page_test;
namespace ui = qen::winui::testing;

namespace {

std::string gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

// The symbol starts in one user block (mine) and in the bank block of another category, but not in
// yours, so an addition to yours and a removal that spares bank both show.
class ViewBlockCommands : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame(CSize(320, 240));
        view = CreateViewOf<ProbeView>(frame, CRect(0, 0, 320, 240));
        ASSERT_NE(view, nullptr);
        view->ChangeSymbol(pufa);
        for (const block_info& block : {mine, yours, bank}) BlockApi::Create(block.category, block.name);
        BlockApi::AddMember(mine, pufa);
        BlockApi::AddMember(bank, pufa);
        BlockApi::SetBlockIndex(bank, index);
        // What the set-up itself told the frame is dropped here, so the tests can compare whole
        // broadcast lists against their own commands.
        frame->Forget();
    }
    void TearDown() override
    {
        // The blocks and the interface setting live outside the fixture, so they are put back by
        // hand; otherwise the next test could start with leftover blocks or with sync on.
        for (const block_info& block : {mine, yours, bank}) BlockApi::Remove(block);
        Interface().MMSymbolSync = false;
        PageWorld::TearDown();
    }
    static CInterfaceConfig& Interface() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig(); }

    const symbol_info pufa{2, "600000"}, index{2, "880001"};
    const block_info mine = user_blocks::Block(gbk(L"甲")), yours = user_blocks::Block(gbk(L"乙"));
    const block_info bank{gbk(L"行业板块"), gbk(L"银行")};
    TestFrame* frame = nullptr;
    ProbeView* view = nullptr;
};

TEST_F(ViewBlockCommands, AddingAndRemovingGoThroughTheChoiceDialogsAndAnnounceTheBlocks)
{
    // The answer is set before the command because the dialog opens and closes inside OnCommand;
    // an empty block stands for a cancelled choice.
    AnswerBlockChoice(block_info());
    view->OnCommand(4206);
    EXPECT_FALSE(BlockApi::IsBlockMember(yours, pufa)) << "a cancelled choice adds nowhere";
    EXPECT_TRUE(frame->broadcasts.empty());

    AnswerBlockChoice(yours);
    view->OnCommand(4206);
    EXPECT_TRUE(BlockApi::IsBlockMember(yours, pufa));
    EXPECT_EQ(frame->broadcasts, std::vector<std::string>{"block " + yours.name});

    frame->Forget();
    std::vector<std::wstring> offered;
    // The handler is installed before the command for the same reason, and what it captures by
    // reference must outlive that call. It ticks each row, so one delete takes the symbol out of
    // both offered blocks.
    ui::OnModalLoop([&](CWnd* dialog) {
        ASSERT_NE(dynamic_cast<CDeleteSelfBlockMemberDlg*>(dialog), nullptr);
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CDeleteSelfBlockMemberDlg::kList));
        for (int row = 0; row < list->GetItemCount(); ++row) {
            offered.push_back(list->GetItemText(row, 0).GetString());
            list->SetCheck(row);
        }
        dialog->SendMessage(WM_COMMAND, CDeleteSelfBlockMemberDlg::kDelete, 0);
    });
    view->OnCommand(4207);
    // The symbol is in three blocks by now: 甲 from the set-up, 乙 from the addition above, and 银行,
    // which is not offered because it is no user block.
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"甲", L"乙"})) << "the user blocks holding the view's symbol";
    EXPECT_FALSE(BlockApi::IsBlockMember(mine, pufa));
    EXPECT_FALSE(BlockApi::IsBlockMember(yours, pufa));
    EXPECT_TRUE(BlockApi::IsBlockMember(bank, pufa));
    EXPECT_EQ(frame->broadcasts, (std::vector<std::string>{"block " + mine.name, "block " + yours.name}));
}

TEST_F(ViewBlockCommands, OwningBlocksShowTheViewsSymbolAndAShownIndexReachesTheOtherFrames)
{
    Interface().MMSymbolSync = true;
    std::vector<std::wstring> names;
    ui::OnModalLoop([&](CWnd* dialog) {
        auto* blocks = dynamic_cast<CUnderBlockDlg*>(dialog);
        ASSERT_NE(blocks, nullptr);
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CUnderBlockDlg::kList));
        int bank_row = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            names.push_back(list->GetItemText(row, 0).GetString());
            // OpenRow gets the item's data and not its place in the list, so the lookup does not
            // depend on the order the list shows.
            if (names.back() == L"银行") bank_row = static_cast<int>(list->GetItemData(row));
        }
        // The index column of the bank row leads to 880001, the index given to that block in the
        // set-up, and this is the symbol expected in the broadcasts.
        blocks->OpenRow(bank_row, CUnderBlockDlg::kIndexColumn);
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    view->OnCommand(4210);
    // The order of the list is not under test; sorted by code unit, 甲 (U+7532) comes before 银行
    // (U+94F6).
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"甲", L"银行"}));
    EXPECT_EQ(frame->broadcasts, (std::vector<std::string>{"symbol 2:880001", "force 0"}));
}

TEST_F(ViewBlockCommands, TheMarkDialogMarksTheViewsSymbol)
{
    ui::OnModalLoop([&](CWnd* dialog) {
        dialog->SetDlgItemText(CAddSymbolMarkDlg::kMark, L"龙头");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    view->MarkSymbol();
    CSymbolMarkConfig& marks = boost::serialization::singleton<CConfig>::get_mutable_instance().GetSymbolMarkConfig();
    SymbolMarkItem item;
    ASSERT_TRUE(marks.FindMark(pufa, item));
    EXPECT_EQ(item.Mark, gbk(L"龙头"));
    // The marks belong to the config singleton, so the entry is overwritten with empty texts to
    // keep 龙头 from reaching later tests.
    marks.SetMark(SymbolMarkItem{"", "", pufa.market, pufa.code, -1}, false);
}

}  // namespace
