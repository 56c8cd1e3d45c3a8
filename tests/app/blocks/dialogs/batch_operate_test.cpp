/*
 * Drives the batch dialog through its own controls: a callback run from the modal loop presses
 * buttons, reads the ticks and ends the dialog. The page given to the dialog is a command id, so
 * the fixture registers one for the watch list and one for a user block, and 1201 stands for a
 * page that is no block. The dialog's owner is a window that counts block messages, and message
 * boxes are answered with OK and their text kept. Tests judge a button by the ticks, the stored
 * members, the messages and the boxes it leaves behind.
 */
#include "app/blocks/dialogs/batch_operate_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "dmc/BlockApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/blocks/dialogs/gbk_text.h"
#include "tests/platform/winui/gui_fixture.h"

namespace {

namespace ui = qen::winui::testing;
using Symbols = std::vector<symbol_info>;

// Counts the "Block" messages it gets.
class OwnerFrame : public CWnd {
public:
    int blocks = 0;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        // The message carries a pointer and the receiver gives its reference back, so the code is
        // read before Release. The comparison adds 1 for code 14 and 0 for another code.
        if (m == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            blocks += msg->GetCode() == 14;
            msg->Release();
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Counts the list's requests for its rows' boxes: each one a row being drawn.
class CountingBatch : public CBatchOperateDlg {
public:
    using CBatchOperateDlg::CBatchOperateDlg;
    int asked = 0;

protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        // The cast comes before the kind of notification is known, so the item part may be read
        // only once the code has matched; the order of the conditions sees to that.
        const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lp);
        if (info && info->hdr.code == LVN_GETDISPINFO && (info->item.mask & LVIF_STATE))
            ++asked;
        return CBatchOperateDlg::OnNotify(wp, lp, result);
    }
};

class BatchOperation : public GuiTest {
protected:
    void SetUp() override
    {
        BlockApi::Create(gbk(L"自选股"), gbk(L"自选股"));
        // TearDown leaves the watch list in place, so it is emptied here; one test below adds a
        // member to it.
        BlockApi::ReplaceMembers(watch, {});
        AddBlockCmdId(watch);
        BlockApi::Create(user_blocks::Category(), "B");
        AddBlockCmdId(user_blocks::Block("B"));
        ASSERT_TRUE(CreateTop(frame, 0, 0, 50, 50));
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The message box hook captures this fixture, so it goes before the fixture does.
        ui::ResetHooks();
        BlockApi::Remove(user_blocks::Block("B"));
        frame.DestroyWindow();
        GuiTest::TearDown();
    }
    // Opens the dialog on the page; `drive` acts and ends it.
    INT_PTR Run(unsigned page, std::function<void(CBatchOperateDlg*)> drive)
    {
        // Set before DoModal, which returns only when the dialog has ended; the callback runs
        // inside that call.
        ui::OnModalLoop([&](CWnd* dialog) {
            drive(static_cast<CBatchOperateDlg*>(dialog));
            // Ends a dialog that the callback left open, as the button states test does; otherwise
            // DoModal would not return. One that has already closed itself keeps its own result.
            if (dialog->GetSafeHwnd() && dialog->IsWindowVisible())
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        CBatchOperateDlg batch(&frame);
        batch.SetSymbols(symbols, page);
        const INT_PTR result = batch.DoModal();
        // Lets messages still queued for the frame arrive before the caller reads its counters.
        ui::Pump();
        return result;
    }
    static void Press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }

    const block_info watch{gbk(L"自选股"), gbk(L"自选股")};
    // Tick vectors in the tests have one entry for each of these four. None is in the watch list
    // at the start.
    Symbols symbols{{1, "000001"}, {1, "000002"}, {2, "600000"}, {2, "600001"}};
    OwnerFrame frame;
    std::vector<std::wstring> boxes;
};

TEST_F(BatchOperation, TheButtonsFollowThePage)
{
    // Adding to the watch list is off only on the watch list's own page, while deleting needs a
    // page that is a block; a user block therefore allows both.
    const struct {
        const char* what;
        unsigned page;
        bool add_self, remove;
    } cases[] = {
        {"a page that is no block", 1201, true, false},
        {"the watch list", static_cast<unsigned>(GetBlockCmdId(watch)), false, true},
        {"a user block", static_cast<unsigned>(GetBlockCmdId(user_blocks::Block("B"))), true, true},
    };
    for (const auto& c : cases) {
        Run(c.page, [&](CBatchOperateDlg* dialog) {
            EXPECT_EQ(dialog->GetDlgItem(CBatchOperateDlg::kAddSelf)->IsWindowEnabled() != FALSE, c.add_self) << c.what;
            EXPECT_EQ(dialog->GetDlgItem(CBatchOperateDlg::kDelete)->IsWindowEnabled() != FALSE, c.remove) << c.what;
            EXPECT_FALSE(dialog->GetDlgItem(CBatchOperateDlg::kRemoveFromBlock)->IsWindowVisible());
        });
    }
}

TEST_F(BatchOperation, TicksCountAndInvertBackAndNothingTickedIsRefused)
{
    Run(1201, [&](CBatchOperateDlg* dialog) {
        Press(dialog, CBatchOperateDlg::kAddSelf);
        Press(dialog, CBatchOperateDlg::kAddBlock);
        // Two buttons pressed with nothing ticked, hence the same text twice.
        EXPECT_EQ(boxes, std::vector<std::wstring>(2, L"请选择要操作的产品"));

        Press(dialog, CBatchOperateDlg::kTickTop);  // the first 10 of 4
        EXPECT_EQ(dialog->GetTickCount(), 4);
        Press(dialog, CBatchOperateDlg::kTickNone);
        // After the ticks are cleared a count of 1 ticks the first row alone, which gives the
        // inversion below an uneven pattern: one ticked becomes three, and a second inversion
        // brings back the one.
        dialog->SetDlgItemText(CBatchOperateDlg::kTopCount, L"1");
        Press(dialog, CBatchOperateDlg::kTickTop);
        EXPECT_EQ(dialog->GetTicks(), (std::vector<bool>{true, false, false, false}));
        Press(dialog, CBatchOperateDlg::kInvert);
        EXPECT_EQ(dialog->GetTicks(), (std::vector<bool>{false, true, true, true}));
        EXPECT_EQ(dialog->GetTickCount(), 3);
        Press(dialog, CBatchOperateDlg::kInvert);
        EXPECT_EQ(dialog->GetTicks(), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(dialog->GetTickCount(), 1);
        CString caption;
        dialog->GetWindowText(caption);
        EXPECT_EQ(std::wstring(caption.GetString()), L"批量操作本屏品种（共4只 选中1只）");

        // A click on a row's box flips it once; the list keeps no box of its own.
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CBatchOperateDlg::kList));
        CRect r;
        list->GetItemRect(2, &r, LVIR_BOUNDS);
        LVHITTESTINFO info{};
        // Walks right from the row's left edge at mid-height, up to 30 pixels, until the hit test
        // reports the box of row 2, so the test needs no fixed box position.
        for (info.pt = CPoint(r.left + 1, (r.top + r.bottom) / 2); info.pt.x < r.left + 30; ++info.pt.x)
            if (list->HitTest(&info) == 2 && info.flags == LVHT_ONITEMSTATEICON) break;
        // The flags are those of the last point probed, so this stops the test when the walk ended
        // without finding the box.
        ASSERT_EQ(info.flags, LVHT_ONITEMSTATEICON);
        ui::Click(list, CPoint(info.pt));
        EXPECT_EQ(dialog->GetTicks(), (std::vector<bool>{true, false, true, false}));
        // So does Space on the row that holds the selection mark.
        list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetSelectionMark(1);
        // Row 1 is still unticked, so Space takes the count from 2 to 3.
        list->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_EQ(dialog->GetTicks(), (std::vector<bool>{true, true, true, false}));
        EXPECT_EQ(dialog->GetTickCount(), 3);
    });
}

// Every change of many ticks shows at once: the rows on screen draw their boxes again.
TEST_F(BatchOperation, ChangingManyTicksRedrawsTheBoxesOnScreen)
{
    // Built here because Run makes the plain dialog, which counts nothing.
    CountingBatch batch(&frame);
    batch.SetSymbols(symbols, 1201);
    std::vector<std::pair<int, int>> asked;  // button, requests after it
    ui::OnModalLoop([&](CWnd* dialog) {
        // Gets the first drawing over with, so that it is not counted for the first button.
        ui::Pump();
        // The order leaves all four rows ticked after the inversion, so ticking the top 10 changes
        // no tick and must still redraw the rows.
        for (const int button : {CBatchOperateDlg::kTickAll, CBatchOperateDlg::kTickNone, CBatchOperateDlg::kInvert,
                                 CBatchOperateDlg::kTickTop, CBatchOperateDlg::kTickMarked}) {
            batch.asked = 0;
            Press(dialog, button);
            // Painting waits in the message queue, so the requests come during this pump and the
            // count is read after it.
            ui::Pump();
            asked.emplace_back(button, batch.asked);
        }
        Press(dialog, IDCANCEL);
    });
    batch.DoModal();
    ASSERT_EQ(asked.size(), 5u);
    // A row may ask more than once while it is drawn, so four requests are the least and not the
    // exact number.
    for (const auto& [button, requests] : asked)
        EXPECT_GE(requests, static_cast<int>(symbols.size())) << "button " << button;
}

TEST_F(BatchOperation, RemovingNonMembersFromTheWatchListClosesWithoutAMessage)
{
    // A member outside the four symbols, so the list is not empty and yet holds nothing that the
    // ticked rows could remove.
    BlockApi::AddMember(watch, {9, "other"});
    const INT_PTR result = Run(static_cast<unsigned>(GetBlockCmdId(watch)), [&](CBatchOperateDlg* dialog) {
        Press(dialog, CBatchOperateDlg::kTickAll);
        Press(dialog, CBatchOperateDlg::kDelete);
    });
    // IDOK shows that the delete button closed the dialog itself; the cancel in Run would have
    // given another result.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(frame.blocks, 0);
    EXPECT_TRUE(boxes.empty());

    // Two of the four ticked symbols are members here. Both go, and the frame, still at 0 from the
    // first half, gets one message for the whole removal and not one per symbol.
    BlockApi::AddMembers(user_blocks::Block("B"), {symbols[0], symbols[1]});
    Run(static_cast<unsigned>(GetBlockCmdId(user_blocks::Block("B"))), [&](CBatchOperateDlg* dialog) {
        Press(dialog, CBatchOperateDlg::kTickTop);
        Press(dialog, CBatchOperateDlg::kDelete);
    });
    EXPECT_EQ(BlockApi::GetMemberCount(user_blocks::Block("B")), 0);
    EXPECT_EQ(frame.blocks, 1);
}

}  // namespace
