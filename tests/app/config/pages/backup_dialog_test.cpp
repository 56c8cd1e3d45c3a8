/*
 * Drives the backup dialog as a user would: it opens the real dialog, presses its buttons by
 * control id and looks at the list, the message boxes and the files. The fixture fixes the clock
 * and creates one user file, so names made from the date are known beforehand and a backup has
 * something to copy. The work on the open dialog happens in a callback, because DoModal does not
 * return before the dialog ends. Results are checked again outside it, on disk or in the shared
 * configuration.
 */
#include "app/account/user_backup.h"
#include "app/config/config.h"
#include "app/config/pages/page_backup.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "tests/app/config/pages/settings_world.h"

#include <algorithm>
#include <filesystem>

using namespace settings_test;
using namespace qen::winui::testing;

namespace {

class BackupDialog : public settings_world {
protected:
    void SetUp() override
    {
        settings_world::SetUp();
        clock.set_local(2026, 12, 17, 10, 30, 0);
        // install returns the clock in use before, which must be kept so that TearDown can put it
        // back.
        previous = qen::clock::install(&clock);
        write_tree_file(user_file("Blocks/self.blk"), "watch");
    }
    void TearDown() override
    {
        // The manual clock is a member of the fixture, so it has to be taken out of use before the
        // fixture is destroyed; otherwise the program would hold a pointer to a dead object.
        qen::clock::install(previous);
        settings_world::TearDown();
    }

    // Runs the dialog; `drive` gets it once it shows and may end it.
    INT_PTR run(const std::function<void(CWnd*)>& drive)
    {
        // The callback has to be registered before DoModal, which blocks. The callback must also
        // end the dialog, or cause it to end, or run never returns.
        OnModalLoop([drive](CWnd* dialog) { drive(dialog); });
        CPageBackup dialog(&frame);
        const INT_PTR result = dialog.DoModal();
        // Cleared because the callers' lambdas refer to their local variables, which are gone when
        // the test ends.
        OnModalLoop({});
        return result;
    }
    static CListCtrl* list_of(CWnd* dialog) { return static_cast<CListCtrl*>(dialog->GetDlgItem(1146)); }
    static std::vector<std::wstring> names_in(CWnd* dialog)
    {
        std::vector<std::wstring> out;
        CListCtrl* list = list_of(dialog);
        for (int row = 0; row < list->GetItemCount(); ++row) out.push_back(list->GetItemText(row, 0).GetString());
        return out;
    }
    static void select_rows(CWnd* dialog, std::initializer_list<int> rows)
    {
        // This adds to the selection and does not deselect other rows.
        for (int row : rows) list_of(dialog)->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    std::wstring last_box() const { return boxes.empty() ? std::wstring() : boxes.back().text; }

    qen::manual_clock clock;
    qen::clock* previous = nullptr;
};

TEST_F(BackupDialog, ANewBackupTakesTheFirstFreeNameOfTodayAndIsListed)
{
    CUserBackup backup;
    ASSERT_TRUE(backup.Backup(L"20261217"));
    ASSERT_TRUE(backup.Backup(L"20261217-1"));
    run([&](CWnd* dialog) {
        CListCtrl* list = list_of(dialog);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 2), CString(L"1"));
        EXPECT_EQ(list->GetItemText(0, 1).GetLength(), 19) << "yyyy-mm-dd hh:mm:ss";
        press(dialog, 1107);
        EXPECT_EQ(last_box(), L"当前用户数据已成功备份。 备份名：20261217-2");
        // Sorted before the comparison, so the test does not fix the order in which the dialog
        // lists backups.
        std::vector<std::wstring> names = names_in(dialog);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"20261217", L"20261217-1", L"20261217-2"}));
        dialog->SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(::read_file(XPath::GetMainPath() + "/Backup/20261217-2/User/Blocks/self.blk"), "watch");
}

TEST_F(BackupDialog, NamesAreComparedWithoutCaseAndTimesShowInLocalTime)
{
    const std::vector<UserBackupInfo> existing = {{L"X-1", 0, 0}, {L"x", 0, 0}};
    // Both "x" and "x-1" are taken once case is ignored, so the next free name is x-2. A name
    // nobody uses gets no number.
    EXPECT_EQ(CPageBackup::NextBackupName(L"x", existing), L"x-2");
    EXPECT_EQ(CPageBackup::NextBackupName(L"y", existing), L"y");
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                qen::from_local(2026, 12, 17, 9, 5, 7).time_since_epoch()).count();
    // A Windows file time counts steps of 100 nanoseconds from 1601. The Unix seconds are
    // therefore moved by the 11644473600 seconds between 1601 and 1970 and multiplied by ten
    // million.
    const uint64_t file_time = static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL;
    EXPECT_EQ(CPageBackup::FormatBackupTime(file_time), L"2026-12-17 09:05:07");
}

TEST_F(BackupDialog, DeleteRemovesEverySelectedBackupAfterConfirmation)
{
    CUserBackup backup;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) ASSERT_TRUE(backup.Backup(name));
    run([&](CWnd* dialog) {
        press(dialog, 1179);
        EXPECT_EQ(last_box(), L"请选择要删除的备份");
        const std::vector<std::wstring> before = names_in(dialog);
        // The rows are chosen with a gap: removing row 0 moves the others up, so code that went on
        // with the old indexes would delete the wrong backup. Only the former row 1 may remain.
        select_rows(dialog, {0, 2, 3});
        box_answer = IDCANCEL;
        press(dialog, 1179);
        EXPECT_EQ(boxes.back().caption, L"用户数据管理");
        EXPECT_EQ(boxes.back().text, L"您确定要删除选中的备份数据么？");
        EXPECT_EQ(names_in(dialog).size(), 4u);
        box_answer = IDOK;
        // Nothing is selected again here, so the selection must have outlived the cancelled
        // question.
        press(dialog, 1179);
        EXPECT_EQ(names_in(dialog), std::vector<std::wstring>{before[1]});
        dialog->SendMessage(WM_CLOSE);
    });
    std::vector<UserBackupInfo> left;
    backup.ListBackups(left);
    ASSERT_EQ(left.size(), 1u);
}

TEST_F(BackupDialog, RestoreMarksTheTopmostSelectedBackupAndClosesTheProgram)
{
    CUserBackup backup;
    for (const wchar_t* name : {L"a", L"b", L"c"}) ASSERT_TRUE(backup.Backup(name));
    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    // The configuration object is shared by the whole process, so a name left by another test
    // would spoil the check after the cancelled question.
    ui.PendingRestore.clear();
    std::wstring topmost;
    EXPECT_EQ(run([&](CWnd* dialog) {
        press(dialog, 1170);
        EXPECT_EQ(last_box(), L"请选择恢复的备份");
        // Two rows are selected but one backup can be restored; the upper one, row 1, is taken.
        select_rows(dialog, {1, 2});
        topmost = list_of(dialog)->GetItemText(1, 0).GetString();
        box_answer = IDCANCEL;
        press(dialog, 1170);
        EXPECT_TRUE(ui.PendingRestore.empty());
        box_answer = IDOK;
        press(dialog, 1170);
    }), IDOK);
    EXPECT_EQ(boxes.back().text, L"系统需要退出后重新启动才能恢复数据!!\r\n要从已保存的备份[" + topmost +
                                     L"]中恢复用户数据并退出么?");
    EXPECT_EQ(boxes.back().caption, L"用户数据管理");
    // The dialog just notes the name, converted from wide characters; the message says that the
    // data comes back after a restart.
    EXPECT_EQ(ui.PendingRestore, XStr::UNC2ASC(topmost.c_str()));
    EXPECT_TRUE(close_posted());
    ui.PendingRestore.clear();
}

TEST_F(BackupDialog, ClosingByTheWindowsButtonKeepsTheCheckBoxAndFailuresAreReported)
{
    single<CConfig>().GetInterfaceConfig().BackupPrompt = 0;
    // With the file gone, the value read back at the end can only come from a save made on
    // closing.
    std::filesystem::remove(user_file("Interface.xml"));
    // A plain file under this name makes the backup fail, which brings up the failure message and
    // leaves the list empty.
    write_tree_file(XPath::GetMainPath() + "/Backup.tmp", "in the way");
    run([&](CWnd* dialog) {
        press(dialog, 1107);
        EXPECT_EQ(last_box(), L"备份失败");
        EXPECT_EQ(list_of(dialog)->GetItemCount(), 0);
        choose(dialog, 1132);
        dialog->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(single<CConfig>().GetInterfaceConfig().BackupPrompt, 1);
    CInterfaceConfig reread;
    reread.Load();
    EXPECT_EQ(reread.BackupPrompt, 1);
}

}  // namespace
