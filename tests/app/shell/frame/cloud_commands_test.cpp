/*
 * Sends the main frame its cloud commands, 1010 for the upload, 1015 for the sync and 1025 for the
 * restore, and checks the message boxes, the dialogs and the files left on disk. The base fixture
 * builds an installation, hooks the modal loop to answer dialogs, and only then opens the frame. A
 * test sets the status text at which the hook may cancel the sync dialog, sends the command and
 * reads what the hook recorded. The online fixture adds a loopback server, so that an upload can
 * be fetched back.
 */
#include "app/account/cloud_package.h"
#include "app/account/cloud_restore_dlg.h"
#include "app/account/cloud_upload_dlg.h"
#include "app/charts/draw_manager.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <filesystem>
#include <fstream>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// Reads the bytes unchanged, without newline conversion, so files compare exactly. A file that
// cannot be opened gives an empty string.
std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The main frame of an installation with a user page; message boxes answered with OK, the
// snapshot chooser answered with its first line.
class CloudCommands : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        write_tree_file(XPath::GetPagesPath() + "/pages.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n"
                        "<PAGE Name=\"分类报价\" FilePath=\"q.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n"
                        "<PAGE Name=\"Mine\" FilePath=\"Mine.xml\" IsSys=\"0\"/>\n"
                        "</PAGES>\n");
        write_tree_file(XPath::GetUserPagesPath() + "/Mine.xml", "<PAGE mine/>");
        write_plain_layouts({"q.xml"});
        OnModalLoop([this](CWnd* wnd) {
            ++dialogs;
            if (auto* chooser = dynamic_cast<CCloudRestoreDlg*>(wnd)) {
                static_cast<CListBox*>(chooser->GetDlgItem(CCloudRestoreDlg::kList))->SetCurSel(0);
                chooser->SendMessage(WM_COMMAND, IDOK, 0);
            } else if (auto* sync = dynamic_cast<CUploadCloudDlg*>(wnd)) {
                // Waits until the dialog has ended by itself or shows the awaited text. A modal
                // result of -1 means it is still open, and only then is it cancelled below, so a
                // dialog that ended with OK keeps that result.
                PumpUntil([&] { return sync->m_nModalResult != -1 || sync->GetStatusText() == until; }, 180000);
                statuses.push_back(sync->GetStatusText());
                if (sync->m_nModalResult == -1) sync->SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
    }

    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    // Runs the command that ends the program and waits for the frame to go.
    bool closes_after(UINT id)
    {
        // Taken before the command, because the wait must watch the window after the frame may be
        // gone.
        const HWND hwnd = frame->GetSafeHwnd();
        command(id);
        // Read after the command has returned but before the messages that close the frame are
        // pumped. An equal count at the end of a test shows that closing saved no drawings.
        saves_after_command = single<XDrawManager>().SaveCount();
        const bool closed = PumpUntil([hwnd] { return !::IsWindow(hwnd); }, 180000);
        // The application must not keep pointing to a window that no longer exists. The fixture's
        // own frame pointer is not cleared, so a test must not use it after a true result.
        if (closed) app->m_pMainWnd = nullptr;
        return closed;
    }

    bool asked(const wchar_t* caption) const
    {
        for (const auto& b : boxes)
            if (b.caption == caption) return true;
        return false;
    }

    CMainFrame* frame = nullptr;
    int dialogs = 0;
    std::wstring until;
    std::vector<std::wstring> statuses;
    int saves_after_command = 0;
};

TEST_F(CloudCommands, ASyncOfflineOnlySaysSo)
{
    command(1015);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"脱机状态不能进行云同步，请连接网络后再试。");
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
}

TEST_F(CloudCommands, TheUploadPacksTheUserPagesOfTheFrame)
{
    // The dialog ends up reporting that it is offline, yet the package is already on disk by then;
    // that local file is what the test opens.
    until = L"脱机状态不能进行云存储，请连接网络后再试。";
    command(1010);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], until);
    CCloudPackage package;
    ASSERT_TRUE(package.LoadFromFile(CUploadCloudDlg::LocalPackagePath()));
    bool page = false;
    for (const auto& e : package.GetEntries())
        page = page || (e.id == 9 && e.name == "User/Pages/Mine.xml" && e.data.to_string() == "<PAGE mine/>");
    EXPECT_TRUE(page);
}

TEST_F(CloudCommands, ARestoreAskedFirstAndEndingWithOkClosesWithoutSaving)
{
    // A snapshot holding a watch-list file unlike any the program writes.
    write_tree_file(XPath::GetUserPath() + "/SelfSymbol.xml", "<snapshot/>");
    CCloudPackage snapshot;
    snapshot.Build();
    std::filesystem::create_directories(CCloudRestoreDlg::SnapshotFolder());
    ASSERT_TRUE(snapshot.SaveToFile(CCloudRestoreDlg::SnapshotFolder() + "/2024-03-14 090000.ucf"));

    // Declining comes first: one question, no chooser, and the frame stays open for the second
    // attempt.
    box_answer = IDCANCEL;
    command(1025);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"云同步还原后，会自动退出系统，继续此操作吗？");
    EXPECT_EQ(boxes[0].caption, L"云同步");
    EXPECT_EQ(dialogs, 0);

    box_answer = IDOK;
    ASSERT_TRUE(closes_after(1025));
    EXPECT_EQ(dialogs, 1) << "the chooser; the window itself ends while it opens";
    EXPECT_FALSE(asked(L"退出确认"));
    EXPECT_EQ(single<XDrawManager>().SaveCount(), saves_after_command);
    // The text is still there only if nothing wrote the watch list again on the way out.
    EXPECT_EQ(read(XPath::GetUserPath() + "/SelfSymbol.xml"), "<snapshot/>");
}

// Against the loopback market-data server, whose history connection keeps the cloud copy.
class OnlineCloudCommands : public CloudCommands {
protected:
    void SetUp() override
    {
        CloudCommands::SetUp();
        single<CConfig>().GetUserInfo().SetUserName("tester");
        // A fatal assertion inside start would return only from start; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
    }

    void TearDown() override
    {
        single<CConfig>().GetUserInfo().SetUserName("");
        CloudCommands::TearDown();
        // Stopped last, so the server is still there while the base fixture takes the frame down.
        loopback.stop();
    }

    loopback_login loopback;
};

TEST_F(OnlineCloudCommands, ASyncEndingWithOkClosesWithoutSaving)
{
    // The cloud copy: an upload from this installation with other alerts.
    write_tree_file(XPath::GetUserPath() + "/Alert.xml", "<cloud/>");
    until = L"用户自定义数据已经成功上传到云端 [ 本机行情 ]";
    command(1010);
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_EQ(statuses[0], until);
    // Changed after the upload, so the local file and the cloud copy differ and the final check
    // can tell which one was kept.
    write_tree_file(XPath::GetUserPath() + "/Alert.xml", "<local/>");

    // The upload's success text must not end the wait in the sync dialog.
    until.clear();
    ASSERT_TRUE(closes_after(1015));
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"云同步完成后，会自动退出系统，继续此操作吗？");
    // Only the first six characters are compared; what follows them in the box is left open.
    EXPECT_EQ(boxes[1].text.substr(0, 6), L"云端文件时间");
    EXPECT_FALSE(asked(L"退出确认"));
    EXPECT_EQ(single<XDrawManager>().SaveCount(), saves_after_command);
    EXPECT_EQ(read(XPath::GetUserPath() + "/Alert.xml"), "<cloud/>");
}

}  // namespace
