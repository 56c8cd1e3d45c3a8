/*
 * Opens the dialogs that choose, create, rename and untick user blocks, and checks what they
 * return against the block store. A test installs a hook, calls DoModal, and the hook works the
 * controls from inside the modal loop until the dialog ends. The store, the configuration and the
 * hot key catalogue are process-wide, so the fixture fills what the dialogs read before a test and
 * takes the user blocks out again afterwards. Message boxes and announcements are diverted into
 * vectors, which the tests compare once the dialog has closed.
 */
#include "app/blocks/dialogs/add_new_block_dlg.h"
#include "app/blocks/dialogs/delete_self_block_member_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/user_blocks.h"
#include "app/config/config.h"
#include "app/shell/hot_key.h"
#include "app/shell/hot_key_items.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/BlockApi.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/blocks/dialogs/gbk_text.h"

#include <boost/serialization/singleton.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace ui = qen::winui::testing;

std::wstring Text(CWnd* window)
{
    CString text;
    window->GetWindowText(text);
    return text.GetString();
}

// The user blocks 甲 乙 丙 丁 (甲 holding 600000), the watch lists, and hooks that record every
// message box and every announced block.
class BlockChoice : public ::testing::Test {
protected:
    // The reading table must be on disk and the program path redirected before Load runs. If Load
    // fails, the ASSERT leaves SetUp and the test body is skipped, while TearDown still runs.
    void SetUp() override
    {
        ui::EnsureApplication();
        // The readings the short names are made of.
        root = std::filesystem::temp_directory_path() / ("block_choice_" + std::to_string(::getpid()));
        // The process id in the directory name keeps test processes that run side by side apart.
        std::filesystem::create_directories(root / "Sys");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the table is loaded.
        std::ofstream(root / "Sys/py.dt", std::ios::binary) << gbk(L"中 zhong\n小 xiao\n板 ban\n");
        XPath::SetProgramFileSource([r = root.string()] { return r + "/bin/velmor"; });
        ASSERT_TRUE(boost::serialization::singleton<CConfig>::get_mutable_instance().GetPinyinTable().Load());
        // Index 0 has the bare name and 1 to 10 carry their number, which makes eleven lists, with
        // list i expected at row i.
        for (int i = 0; i <= 10; ++i)
            BlockApi::Create(gbk(L"自选股"), i == 0 ? gbk(L"自选股") : gbk(L"自选股") + std::to_string(i));
        // The creation order matters: the tests expect these names at rows 0 to 3.
        for (const wchar_t* name : {L"甲", L"乙", L"丙", L"丁"})
            BlockApi::Create(user_blocks::Category(), gbk(name));
        BlockApi::AddMember(user_blocks::Block(gbk(L"甲")), {2, "600000"});
        // Answering with IDOK at once keeps a box from waiting for input in the middle of a test.
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        user_blocks::SetBroadcaster([this](CWnd*, const block_info& block) { announced.push_back(block); });
        // The dialog takes its preselected row from this array; index 1 serves the user blocks.
        // Both start at 0, so that no test inherits the row chosen by an earlier one.
        Rows()[0] = Rows()[1] = 0;
    }
    void TearDown() override
    {
        XPath::SetProgramFileSource(nullptr);
        std::filesystem::remove_all(root);
        ui::ResetHooks();
        user_blocks::SetBroadcaster({});
        // The list is read into its own vector first, so removing blocks does not disturb the
        // iteration.
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(user_blocks::Category(), blocks, false);
        for (const block_info& b : blocks)
            BlockApi::Remove(b);
        Rows()[0] = Rows()[1] = 0;
    }
    // Gives access to the remembered rows in the shared configuration; a write here changes what
    // the next dialog preselects. It shares its name with the overload below, which reads the
    // texts of a list control.
    static int32_t* Rows()
    {
        return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().AddToBlockRow;
    }
    static std::vector<std::wstring> UserBlockNames()
    {
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(user_blocks::Category(), blocks, false);
        std::vector<std::wstring> names;
        for (const block_info& b : blocks)
            names.push_back(qen::text::gbk_to_wide(b.name));
        return names;
    }
    static std::vector<std::wstring> Rows(CWnd* dialog, int list_id)
    {
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(list_id));
        std::vector<std::wstring> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row, 0).GetString());
        return rows;
    }
    // The search starts before the first row, so the result is the first selected row, or -1 when
    // none is selected.
    static int SelectedRow(CWnd* dialog)
    {
        return static_cast<CListCtrl*>(dialog->GetDlgItem(CSelfBlockManagerDlg::kList))->GetNextItem(-1, LVNI_SELECTED);
    }
    static void SelectRow(CWnd* dialog, int row)
    {
        auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CSelfBlockManagerDlg::kList));
        // Row -1 addresses all rows. Without this step the old selection could stay beside the new
        // one.
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // SendMessage returns only after the handler has finished, nested modal dialogs included, so a
    // test may read the lists or the store on the very next line.
    static void Press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }

    // Answers the new-block dialogs with a name and, when given, a typed short name; other
    // dialogs go to `outer`.
    void AnswerNewBlock(std::function<void(CWnd*)> outer, std::vector<std::pair<std::wstring, std::wstring>> answers)
    {
        // The count lives outside the hook, which the platform may copy per dialog.
        auto next = std::make_shared<size_t>(0);
        // One hook serves the outer dialog and the new-block dialogs nested in it: pressing a
        // button in `outer` enters this lambda again with the inner dialog, which the cast tells
        // apart.
        ui::OnModalLoop([this, outer, answers, next](CWnd* dialog) {
            if (!dynamic_cast<CAddNewBlockDlg*>(dialog)) {
                outer(dialog);
                return;
            }
            // Read before the texts are overwritten, so this records what the dialog offered by
            // itself.
            proposed.push_back({Text(dialog->GetDlgItem(CAddNewBlockDlg::kName)),
                                Text(dialog->GetDlgItem(CAddNewBlockDlg::kShortName))});
            // An opening beyond the prepared answers is cancelled, so an unexpected dialog ends
            // instead of waiting, and still shows up in `proposed`.
            if (*next >= answers.size()) {
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
                return;
            }
            // An answer is used up by one opening even if its name is then refused.
            const auto& [name, short_name] = answers[(*next)++];
            // The name goes in before the short name, because a change of the name rewrites the
            // short name and would discard a typed one.
            dialog->GetDlgItem(CAddNewBlockDlg::kName)->SetWindowText(name.c_str());
            if (!short_name.empty())
                dialog->GetDlgItem(CAddNewBlockDlg::kShortName)->SetWindowText(short_name.c_str());
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
        });
    }

    std::filesystem::path root;
    std::vector<std::wstring> boxes;
    std::vector<block_info> announced;
    // Name and short name as found at the opening of each new-block dialog.
    std::vector<std::pair<std::wstring, std::wstring>> proposed;
};

TEST_F(BlockChoice, TheWatchListTabShowsElevenListsAndNoManagement)
{
    CSelfBlockManagerDlg choice;
    choice.m_bSelfSymbolTab = true;
    ui::OnModalLoop([&](CWnd* dialog) {
        const auto rows = Rows(dialog, CSelfBlockManagerDlg::kList);
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows.front(), L"自选股");
        EXPECT_EQ(rows.back(), L"自选股10");
        for (int id : {CSelfBlockManagerDlg::kNew, CSelfBlockManagerDlg::kDelete, CSelfBlockManagerDlg::kRename})
            EXPECT_FALSE(dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
        // Row 3 is 自选股3, since the list without a number takes row 0.
        SelectRow(dialog, 3);
        Press(dialog, IDOK);
    });
    ASSERT_EQ(choice.DoModal(), IDOK);
    EXPECT_EQ(choice.GetSelectedBlock(), block_info(gbk(L"自选股"), gbk(L"自选股3")));
}

TEST_F(BlockChoice, TheChosenRowIsPreselectedNextTimeAndNoRowGivesAnEmptyBlock)
{
    // -2 is no possible result of SelectedRow, so a hook that never ran cannot pass for "none
    // selected".
    int preselected = -2;
    int opening = 0;
    ui::OnModalLoop([&](CWnd* dialog) {
        EXPECT_TRUE(dialog->GetDlgItem(CSelfBlockManagerDlg::kNew)->IsWindowEnabled());
        EXPECT_EQ(Rows(dialog, CSelfBlockManagerDlg::kList), (std::vector<std::wstring>{L"甲", L"乙", L"丙", L"丁"}));
        preselected = SelectedRow(dialog);
        // Only the first opening picks a row (2, 丙); the later ones press OK on whatever the
        // dialog preselected.
        if (opening++ == 0)
            SelectRow(dialog, 2);
        Press(dialog, IDOK);
    });
    CSelfBlockManagerDlg first;
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(first.GetSelectedBlock(), user_blocks::Block(gbk(L"丙")));
    CSelfBlockManagerDlg second;
    ASSERT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(preselected, 2);

    // With no row selected OK still closes, with an empty block.
    Rows()[1] = 99;
    // Row 99 lies beyond the four blocks, so nothing is preselected, and the hook, now at its
    // third opening, selects nothing either.
    CSelfBlockManagerDlg none;
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(preselected, -1);
    EXPECT_EQ(none.GetSelectedBlock(), block_info());
}

TEST_F(BlockChoice, NewBlocksRefuseTakenNamesAndTheWizardFindsTheShortName)
{
    AnswerNewBlock(
        [&](CWnd* dialog) {
            Press(dialog, CSelfBlockManagerDlg::kNew);  // 乙 is taken
            Press(dialog, CSelfBlockManagerDlg::kNew);  // 中小板 as ZXB
            // The four blocks of the fixture hold rows 0 to 3, so the accepted block lands on row
            // 4; the refused 乙 added none.
            EXPECT_EQ(SelectedRow(dialog), 4) << "the new row is selected";
            Press(dialog, IDOK);
        },
        {{L"乙", L""}, {L"中小板", L"ZXB"}});
    CSelfBlockManagerDlg choice;
    ASSERT_EQ(choice.DoModal(), IDOK);
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"该板块已经存在，请重新输入！"}));
    EXPECT_EQ(UserBlockNames(), (std::vector<std::wstring>{L"甲", L"乙", L"丙", L"丁", L"中小板"}));
    EXPECT_EQ(choice.GetSelectedBlock(), user_blocks::Block(gbk(L"中小板")));
    EXPECT_EQ(announced, (std::vector<block_info>{user_blocks::Block(gbk(L"中小板"))}))
        << "a new block is announced, so that it is saved at once";

    // The catalogue is searched without being rebuilt here, so the entry must come from the
    // creation itself. Other kinds of items may match ZXB too, hence the cast to the block item
    // and the comparison of its text.
    std::vector<std::shared_ptr<CHotKeyData>> found;
    boost::serialization::singleton<CHotKey>::get_mutable_instance().Search("ZXB", found, 20);
    const bool has_block = std::any_of(found.begin(), found.end(), [](const auto& item) {
        const auto* block = dynamic_cast<const CHotKeyBlock*>(item.get());
        return block && block->second_text == gbk(L"中小板") + "[" + gbk(L"自定义板块") + "]";
    });
    EXPECT_TRUE(has_block);
}

TEST_F(BlockChoice, RenameRefusesItsOwnNameAndMovesTheBlockLastWithItsMembers)
{
    AnswerNewBlock(
        [&](CWnd* dialog) {
            SelectRow(dialog, 0);
            Press(dialog, CSelfBlockManagerDlg::kRename);  // 甲 to 甲: refused
            // The refusal left 甲 in place and selected, so the second press renames the same block
            // without a new SelectRow.
            Press(dialog, CSelfBlockManagerDlg::kRename);  // 甲 to 戊
            EXPECT_EQ(Rows(dialog, CSelfBlockManagerDlg::kList),
                      (std::vector<std::wstring>{L"乙", L"丙", L"丁", L"戊"}));
            Press(dialog, IDCANCEL);
        },
        {{L"甲", L""}, {L"戊", L""}});
    CSelfBlockManagerDlg choice;
    // Cancelling the choice does not undo the rename, as the store checks below show.
    EXPECT_EQ(choice.DoModal(), IDCANCEL);
    // Two presses gave two openings: after a refused name the dialog is not opened again by
    // itself.
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0].first, L"甲");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"该板块已经存在，请重新输入！"}));
    EXPECT_EQ(UserBlockNames(), (std::vector<std::wstring>{L"乙", L"丙", L"丁", L"戊"}));
    EXPECT_TRUE(BlockApi::IsBlockMember(user_blocks::Block(gbk(L"戊")), {2, "600000"}));
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(BlockChoice, TheNameIsAtMostFortyCharactersAndATypedShortNameStaysUntilTheNameChanges)
{
    const std::wstring forty(40, L'板');
    const struct {
        std::wstring name;
        std::wstring box;  // empty: accepted
    } cases[] = {
        {forty, L""},
        {forty + L"板", L"板块名称不能超过40字符"},
        {L"", L"板块名称为空"},
    };
    // The limit is inclusive: 40 characters pass, 41 and 0 are refused with their own message.
    for (const auto& c : cases) {
        boxes.clear();
        INT_PTR ended = 0;
        ui::OnModalLoop([&](CWnd* dialog) {
            dialog->GetDlgItem(CAddNewBlockDlg::kName)->SetWindowText(c.name.c_str());
            Press(dialog, IDOK);
            // A refused OK keeps the dialog open, so the hook has to end it and DoModal gives
            // IDCANCEL; an accepted OK has already ended it.
            if (!c.box.empty())
                Press(dialog, IDCANCEL);  // still open: close it
        });
        CAddNewBlockDlg ask;
        ended = ask.DoModal();
        EXPECT_EQ(ended, c.box.empty() ? IDOK : IDCANCEL) << c.name.size();
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.box});
    }

    // The short name takes the first letter of each reading: zhong, xiao, ban give ZXB. MY
    // replaces it until the name becomes 中, which gives Z, and an empty name empties it.
    ui::OnModalLoop([&](CWnd* dialog) {
        CWnd* name = dialog->GetDlgItem(CAddNewBlockDlg::kName);
        CWnd* short_name = dialog->GetDlgItem(CAddNewBlockDlg::kShortName);
        name->SetWindowText(L"中小板");
        EXPECT_EQ(Text(short_name), L"ZXB");
        short_name->SetWindowText(L"MY");
        EXPECT_EQ(Text(short_name), L"MY");
        name->SetWindowText(L"中");
        EXPECT_EQ(Text(short_name), L"Z");
        name->SetWindowText(L"");
        EXPECT_EQ(Text(short_name), L"");
        Press(dialog, IDCANCEL);
    });
    CAddNewBlockDlg ask;
    ask.DoModal();
}

TEST_F(BlockChoice, RemovalListsOnlyUserBlocksAndRemovesFromTheTickedOnes)
{
    const symbol_info pufa{2, "600000"};
    BlockApi::AddMember(user_blocks::Block(gbk(L"丙")), pufa);
    // Membership in a watch list must neither show up in the removal list nor be lost by the
    // removal, which is checked at the end.
    BlockApi::AddMember({gbk(L"自选股"), gbk(L"自选股")}, pufa);
    ui::OnModalLoop([&](CWnd* dialog) {
        EXPECT_EQ(Rows(dialog, CDeleteSelfBlockMemberDlg::kList), (std::vector<std::wstring>{L"甲", L"丙"}));
        // Row 1 is 丙. It is the tick that counts for the removal, so 甲 at row 0 keeps the symbol.
        static_cast<CListCtrl*>(dialog->GetDlgItem(CDeleteSelfBlockMemberDlg::kList))->SetCheck(1);
        Press(dialog, CDeleteSelfBlockMemberDlg::kDelete);
    });
    CDeleteSelfBlockMemberDlg removal(pufa);
    ASSERT_EQ(removal.DoModal(), IDOK);
    EXPECT_EQ(removal.GetSelectedBlocks(), (std::vector<block_info>{user_blocks::Block(gbk(L"丙"))}));
    EXPECT_FALSE(BlockApi::IsBlockMember(user_blocks::Block(gbk(L"丙")), pufa));
    EXPECT_TRUE(BlockApi::IsBlockMember(user_blocks::Block(gbk(L"甲")), pufa));
    EXPECT_TRUE(BlockApi::IsBlockMember({gbk(L"自选股"), gbk(L"自选股")}, pufa));

    // A symbol in no user block: an empty list, and 删除 answers OK with nothing.
    ui::OnModalLoop([&](CWnd* dialog) {
        EXPECT_TRUE(Rows(dialog, CDeleteSelfBlockMemberDlg::kList).empty());
        Press(dialog, CDeleteSelfBlockMemberDlg::kDelete);
    });
    CDeleteSelfBlockMemberDlg nothing({1, "000001"});
    ASSERT_EQ(nothing.DoModal(), IDOK);
    EXPECT_TRUE(nothing.GetSelectedBlocks().empty());
}

}  // namespace
