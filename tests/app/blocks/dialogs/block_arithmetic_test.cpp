/*
 * Checks how lists of symbols combine into an intersection or a union, first by direct calls and
 * then through the dialog that ticks blocks, shows the result and saves it into a chosen block.
 * Saving opens a second dialog, the block chooser, inside the first one's callback. The modal loop
 * hook therefore runs for both, and each callback begins by letting ChooseFirstBlock deal with the
 * chooser. The block store is shared between tests, so the fixture fills it before each one and
 * clears it afterwards.
 */
#include "app/blocks/dialogs/block_arithmetic.h"
#include "app/blocks/dialogs/block_operation_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/config/config.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/blocks/dialogs/gbk_text.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

namespace {

namespace ui = qen::winui::testing;
using Symbols = std::vector<symbol_info>;

// Sorted, the four run x, y, w, z.
const symbol_info x{1, "000001"}, y{1, "000002"}, z{2, "600000"}, w{2, "000003"};

TEST(BlockArithmetic, IntersectionAndUnionAreSortedAndOncePerSymbol)
{
    // The inputs are out of order or overlap on purpose: a single block still comes back sorted,
    // and y, held by both {x, y} and {y, z}, appears once in their union.
    const struct {
        const char* what;
        std::vector<Symbols> blocks;
        BlockSetMode mode;
        Symbols result;
    } cases[] = {
        {"no block", {}, BlockSetMode::Union, {}},
        {"one block sorted", {{z, y, x}}, BlockSetMode::Intersection, {x, y, z}},
        {"A and B intersected", {{x, y}, {y, z}}, BlockSetMode::Intersection, {y}},
        {"A and B united", {{x, y}, {y, z}}, BlockSetMode::Union, {x, y, z}},
        {"market before code", {{z, w}, {x}}, BlockSetMode::Union, {x, w, z}},
        {"an empty block empties an intersection", {{x, y}, {}}, BlockSetMode::Intersection, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CombineBlocks(c.blocks, c.mode), c.result) << c.what;
}

// The first watch list holds {x, y}, user block A {y, z}; the chooser answers with A.
class BlockOperation : public GuiTest {
protected:
    void SetUp() override
    {
        BlockApi::Create(gbk(L"自选股"), gbk(L"自选股"));
        BlockApi::ReplaceMembers(watch, {x, y});
        BlockApi::Create(user_blocks::Category(), gbk(L"A"));
        BlockApi::ReplaceMembers(A(), {y, z});
        // The order expected after a save depends on this setting: with 0 the added symbol x
        // stands behind y and z.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().SelfBlockAddFront = 0;
    }
    void TearDown() override
    {
        // Hooks hold references to locals of the test that has just ended, so they are dropped
        // first.
        ui::ResetHooks();
        BlockApi::ReplaceMembers(watch, {});
        BlockApi::Remove(A());
        GuiTest::TearDown();
    }
    // The plain literal names the same block as gbk(L"A"), because ASCII letters have the same
    // bytes in GBK.
    static block_info A() { return user_blocks::Block("A"); }
    static void Tick(CWnd* dialog, int row)
    {
        // No command is sent here: the list notifies its parent when an item's state changes, and
        // the dialog's result has to follow from that.
        static_cast<CListCtrl*>(dialog->GetDlgItem(CBlockOperationDlg::kBlocks))->SetCheck(row);
    }
    // Answers the block chooser with its first row; false for another dialog.
    static bool ChooseFirstBlock(CWnd* dialog)
    {
        // The cast gives null for the operation dialog, which is how callers tell the two apart.
        auto* chooser = dynamic_cast<CSelfBlockManagerDlg*>(dialog);
        if (!chooser)
            return false;
        auto* list = static_cast<CListCtrl*>(chooser->GetDlgItem(CSelfBlockManagerDlg::kList));
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        chooser->SendMessage(WM_COMMAND, IDOK, 0);
        return true;
    }
    static std::wstring Count(CWnd* dialog)
    {
        CString text;
        dialog->GetDlgItemText(CBlockOperationDlg::kCount, text);
        return text.GetString();
    }
    const block_info watch{gbk(L"自选股"), gbk(L"自选股")};
};

TEST_F(BlockOperation, TicksAndRadiosRecomputeAndCancelToTheQuestionAddsOnlyTheMissing)
{
    std::vector<std::wstring> questions;
    ui::AnswerMessageBoxes([&](const ui::MessageBoxCall& call) {
        questions.push_back(call.text);
        // Cancel answers the question whether to delete the block's old members, so they stay and
        // the result is added to them.
        return IDCANCEL;
    });
    ui::OnModalLoop([&](CWnd* dialog) {
        // The save below opens the chooser while this callback is still running, so it is entered
        // again for that dialog. Without the early return the chooser would be cast to the wrong
        // type.
        if (ChooseFirstBlock(dialog))
            return;
        auto* ops = static_cast<CBlockOperationDlg*>(dialog);
        EXPECT_EQ(Count(dialog), L"0只");
        auto* blocks = static_cast<CListCtrl*>(dialog->GetDlgItem(CBlockOperationDlg::kBlocks));
        ASSERT_EQ(blocks->GetItemCount(), 2);
        EXPECT_EQ(std::wstring(blocks->GetItemText(0, 0).GetString()), L"自选股");
        EXPECT_EQ(std::wstring(blocks->GetItemText(1, 0).GetString()), L"自选板块 - A");
        Tick(dialog, 0);
        EXPECT_EQ(ops->GetResult(), (Symbols{x, y}));
        Tick(dialog, 1);
        // Intersection is the mode the dialog starts in: {x, y} and {y, z} share only y.
        EXPECT_EQ(ops->GetResult(), (Symbols{y}));
        EXPECT_EQ(Count(dialog), L"1只");
        // CheckDlgButton neither clears the other radio nor sends a command, so both are set by
        // hand and the click is sent separately.
        dialog->CheckDlgButton(CBlockOperationDlg::kIntersection, BST_UNCHECKED);
        dialog->CheckDlgButton(CBlockOperationDlg::kUnion, BST_CHECKED);
        dialog->SendMessage(WM_COMMAND, CBlockOperationDlg::kUnion, 0);
        EXPECT_EQ(ops->GetResult(), (Symbols{x, y, z}));
        dialog->SendMessage(WM_COMMAND, CBlockOperationDlg::kSave, 0);
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CBlockOperationDlg ops(nullptr);
    ops.DoModal();
    EXPECT_EQ(questions, (std::vector<std::wstring>{L"选中板块有股票品种，是否删除原有板块股票品种？"}));
    Symbols members;
    BlockApi::GetMemberList(A(), members);
    // The union is {x, y, z} and A already held y and z, so only x is added.
    EXPECT_EQ(members, (Symbols{y, z, x}));
}

// The chosen block goes while the question is open (another frame's manager removed it): neither
// answer makes it again or announces a change that did not happen.
TEST_F(BlockOperation, ABlockThatGoesWhileTheQuestionIsOpenIsNeitherMadeAgainNorAnnounced)
{
    std::vector<std::string> announced;
    // The callback writes to a local vector, so it must be taken out again before the test
    // returns.
    user_blocks::SetBroadcaster([&](CWnd*, const block_info& block) { announced.push_back(block.name); });
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer == IDOK ? "replace" : "add the missing");
        // The previous turn removed the block, so each answer starts with a fresh one holding {y,
        // z}, which is what makes the dialog ask.
        BlockApi::Create(user_blocks::Category(), gbk(L"A"));
        BlockApi::ReplaceMembers(A(), {y, z});
        announced.clear();
        ui::AnswerMessageBoxes([&](const ui::MessageBoxCall&) {
            // Removes the block after it was chosen and before the answer returns, so the save
            // goes on with a target that no longer exists.
            BlockApi::Remove(A());
            return answer;
        });
        ui::OnModalLoop([&](CWnd* dialog) {
            if (ChooseFirstBlock(dialog))
                return;
            // Ticking the watch list gives {x, y}, so there is something to save under either
            // answer.
            Tick(dialog, 0);
            dialog->SendMessage(WM_COMMAND, CBlockOperationDlg::kSave, 0);
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        CBlockOperationDlg ops(nullptr);
        ops.DoModal();
        EXPECT_FALSE(BlockApi::Has(A()));
        EXPECT_TRUE(announced.empty());
    }
    user_blocks::SetBroadcaster(nullptr);
}

}  // namespace
