#include "app/account/cloud_package.h"
#include "app/account/cloud_restore_dlg.h"
#include "app/account/cloud_upload_dlg.h"
#include "app/config/config.h"
#include "app/shell/shell_messages.h"
#include "app/shell/event_man.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "base/crc.h"
#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/dmc/server_world.h"
#include "tools/quote-server/market_data_generator.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

using namespace qen::winui::testing;

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

std::string read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two installations of one user, logged in to the loopback market-data server, whose history
// connection keeps the user's cloud package. Message boxes are recorded and answered.
class CloudSync : public dmc_test::server_world {
protected:
    void SetUp() override
    {
        server_world::SetUp();
        EnsureApplication();
        use(first);
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return box_answer;
        });
        log_in();
        single<CConfig>().GetUserInfo().SetUserName("tester");
        single<CEventMan>().Start();
    }

    void TearDown() override
    {
        ResetHooks();
        OnModalLoop({});
        single<CEventMan>().Stop();
        // Forgotten with the installation: the record saves itself as the process ends, and
        // would go beside the test executable.
        single<CConfig>().GetUserInfo().Clear();
        XPath::SetProgramFileSource(nullptr);
        server_world::TearDown();
    }

    // A later moment on the wall clock only: the files get later times while the sessions stay as
    // they are (a monotonic jump of minutes would let both ends drop the connection as idle).
    void later(std::chrono::minutes m) { clock.set_wall(clock.wall() + m); }

    // Points the program at an installation folder.
    static void use(const temp_folder& tree)
    {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(tree / "bin");
        std::filesystem::create_directories(tree / "TAF");
    }

    static void put(const temp_folder& tree, const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = tree / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs the window in the mode; `until` tells when the answer it waits for is in, after which
    // the window is closed with its button, unless it ended by itself.
    INT_PTR run(int mode, const std::wstring& until = L"")
    {
        CUploadCloudDlg dialog(mode);
        OnModalLoop([&](CWnd* wnd) {
            if (auto* chooser = dynamic_cast<CCloudRestoreDlg*>(wnd)) {
                if (choose_line >= 0)
                    static_cast<CListBox*>(chooser->GetDlgItem(CCloudRestoreDlg::kList))->SetCurSel(choose_line);
                chooser_lines = static_cast<CListBox*>(chooser->GetDlgItem(CCloudRestoreDlg::kList))->GetCount();
                chooser->SendMessage(WM_COMMAND, choose_line >= 0 ? IDOK : IDCANCEL, 0);
                return;
            }
            auto* sync = static_cast<CUploadCloudDlg*>(wnd);
            const auto ended = [sync] { return sync->m_nModalResult != -1; };
            const bool seen = PumpUntil([&] { return ended() || sync->GetStatusText() == until; }, 60000);
            EXPECT_TRUE(seen) << "status: " << qen::text::wide_to_utf8(sync->GetStatusText());
            if (!ended())
                sync->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        const INT_PTR result = dialog.DoModal();
        status = dialog.GetStatusText();
        return result;
    }

    // Uploads the installation's user files.
    void upload()
    {
        EXPECT_EQ(run(CUploadCloudDlg::Upload, L"用户自定义数据已经成功上传到云端 [  ]"), IDCANCEL);
    }

    void put_user_files(const temp_folder& tree, const std::string& tag)
    {
        put(tree, "User/Alert.xml", "<Alert " + tag + "/>");
        put(tree, "User/UserDrawV1.udd", "draw one " + tag);
        put(tree, "User/UserDrawV2.xml", "<Draw " + tag + "/>");
        put(tree, "TAF/UserTA.taf", "formulas " + tag);
        put(tree, "User/DIARY/diary.dat", "diary " + tag);
    }

    std::filesystem::path server_file() const
    {
        return std::filesystem::path(quote_server::server_files::user_files(server_tree.path())) / "tester" /
               CUploadCloudDlg::RemoteFileName();
    }

    temp_folder first, second;
    std::vector<std::wstring> boxes;
    int box_answer = IDOK;
    int choose_line = 0;
    int chooser_lines = -1;
    std::wstring status;
};

const wchar_t* const kUpToDate = L"本地用户自定义数据已经是最新的了，不需要同步数据。";

TEST_F(CloudSync, AnUploadThenASyncOnASecondInstallationGivesTheSameFiles)
{
    put_user_files(first, "first");
    upload();
    EXPECT_TRUE(std::filesystem::exists(first / "User/CouldFile.ucf"));

    later(std::chrono::minutes(5));
    use(second);
    put(second, "User/Alert.xml", "<Alert second/>");
    EXPECT_EQ(run(CUploadCloudDlg::Sync), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"云端文件时间2024-03-15 10:00:00，是否同步？");
    for (const char* name :
         {"User/Alert.xml", "User/UserDrawV1.udd", "User/UserDrawV2.xml", "TAF/UserTA.taf", "User/DIARY/diary.dat"})
        EXPECT_EQ(read(second / name), read(first / name)) << name;
    // The local data of before: a snapshot to restore and the package kept beside.
    EXPECT_TRUE(std::filesystem::exists(second / "User/CloudBackup/2024-03-15 100500.ucf"));
    EXPECT_TRUE(std::filesystem::exists(second / "User/CouldFile_20240315_100500.bin"));
    CCloudPackage applied, uploaded;
    ASSERT_TRUE(applied.LoadFromFile(second / "User/CouldFile.ucf"));
    ASSERT_TRUE(uploaded.LoadFromFile(first / "User/CouldFile.ucf"));
    EXPECT_EQ(applied.GetCrc(), uploaded.GetCrc());
}

TEST_F(CloudSync, EqualDataChangeNothing)
{
    put_user_files(first, "same");
    upload();
    const std::string alert = read(first / "User/Alert.xml");
    // The same moment: the server's copy is the local one byte for byte.
    EXPECT_EQ(run(CUploadCloudDlg::Sync, kUpToDate), IDCANCEL);
    // Later: another file, but the same body.
    later(std::chrono::minutes(1));
    EXPECT_EQ(run(CUploadCloudDlg::Sync, kUpToDate), IDCANCEL);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(read(first / "User/Alert.xml"), alert);
}

TEST_F(CloudSync, DecliningTheCloudCopyWritesNothing)
{
    put_user_files(first, "cloud");
    upload();
    later(std::chrono::minutes(1));
    use(second);
    put(second, "User/Alert.xml", "<Alert local/>");
    box_answer = IDCANCEL;
    EXPECT_EQ(run(CUploadCloudDlg::Sync), IDCANCEL);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(read(second / "User/Alert.xml"), "<Alert local/>");
    EXPECT_FALSE(std::filesystem::exists(second / "User/UserDrawV1.udd"));
    // The package of the local files made for the request stays.
    CCloudPackage kept;
    ASSERT_TRUE(kept.LoadFromFile(second / "User/CouldFile.ucf"));
    for (const auto& entry : kept.GetEntries()) {
        EXPECT_NE(entry.name, "User/UserDrawV1.udd");
        if (entry.name == "User/Alert.xml") {
            EXPECT_EQ(entry.data.to_string(), "<Alert local/>");
        }
    }
}

TEST_F(CloudSync, NoPackageOrADamagedOneEndsWithoutWriting)
{
    put(first, "User/Alert.xml", "<Alert local/>");
    // Nothing uploaded yet: the server has no copy.
    EXPECT_EQ(run(CUploadCloudDlg::Sync, L"云端没有用户自定义数据，不需要同步。"), IDCANCEL);

    // A package whose body does not match its crc.
    CCloudPackage package;
    package.Build();
    qen::binbuffer bytes;
    ASSERT_TRUE(package.Serialise(bytes));
    bytes.data()[bytes.size() - 1] ^= 0x55;
    ASSERT_TRUE(NetApi::RequestUploadUserFile(CUploadCloudDlg::RemoteFileName(), bytes));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(server_file()); }));
    later(std::chrono::minutes(1));
    EXPECT_EQ(run(CUploadCloudDlg::Sync, L"用户自定义数据同步失败。"), IDCANCEL);

    // An empty package (no crc, no time): nothing to sync.
    const std::string empty = std::string("\x01\x00", 2) + std::string(20, '\0');
    qen::binbuffer none(static_cast<uint32_t>(empty.size()));
    std::memcpy(none.data(), empty.data(), empty.size());
    ASSERT_TRUE(NetApi::RequestUploadUserFile(CUploadCloudDlg::RemoteFileName(), none));
    ASSERT_TRUE(eventually([&] { return read(server_file()) == empty; }));
    EXPECT_EQ(run(CUploadCloudDlg::Sync, L"云端没有用户自定义数据，不需要同步。"), IDCANCEL);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(read(first / "User/Alert.xml"), "<Alert local/>");
}

TEST_F(CloudSync, AnUploadOfflineSendsNothing)
{
    put_user_files(first, "offline");
    NetApi::Stop();
    EXPECT_EQ(run(CUploadCloudDlg::Upload, L"脱机状态不能进行云存储，请连接网络后再试。"), IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(first / "User/CouldFile.ucf"));
    EXPECT_FALSE(std::filesystem::exists(server_file()));
}

TEST_F(CloudSync, ASnapshotIsRestoredWhenChosen)
{
    put_user_files(first, "before");
    CCloudPackage snapshot;
    snapshot.Build();
    std::filesystem::create_directories(first / "User/CloudBackup");
    ASSERT_TRUE(snapshot.SaveToFile(first / "User/CloudBackup/2024-03-14 090000.ucf"));
    put(first, "User/CloudBackup/notes.txt", "not a package");
    put(first, "User/Alert.xml", "<Alert after/>");
    std::filesystem::remove(first / "User/DIARY/diary.dat");

    // Cancelled in the chooser: nothing.
    choose_line = -1;
    EXPECT_EQ(run(CUploadCloudDlg::Restore), IDCANCEL);
    EXPECT_EQ(chooser_lines, 1);
    EXPECT_EQ(read(first / "User/Alert.xml"), "<Alert after/>");

    choose_line = 0;
    EXPECT_EQ(run(CUploadCloudDlg::Restore), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"本地用户自定义数据已成功恢复。");
    EXPECT_EQ(read(first / "User/Alert.xml"), "<Alert before/>");
    EXPECT_EQ(read(first / "User/DIARY/diary.dat"), "diary before");

    // A damaged snapshot is not applied.
    std::string bytes = read(first / "User/CloudBackup/2024-03-14 090000.ucf");
    bytes[bytes.size() - 1] ^= 1;
    put(first, "User/CloudBackup/2024-03-14 090000.ucf", bytes);
    put(first, "User/Alert.xml", "<Alert after/>");
    EXPECT_EQ(run(CUploadCloudDlg::Restore), IDCANCEL);
    EXPECT_EQ(read(first / "User/Alert.xml"), "<Alert after/>");
}

// A cloud copy put together by hand: its entries for installation files are not written, its
// user files are, and the user is told which entries were passed over (the log says it too).
TEST_F(CloudSync, ASyncWritesOnlyTheUserFilesOfACraftedPackageAndNamesTheOthers)
{
    const std::vector<std::pair<std::string, std::string>> installation = {
        {"Sys/UpdateKey.pub", "public key"}, {"Sys/Cipher.key", "key"}, {"Pendrol.exe", "updater"},
        {"Sys/Net.xml", "<NET_V1/>"}};
    for (const auto& [name, text] : installation)
        put(first, name, text);
    put(first, "User/Alert.xml", "<Alert local/>");
    const std::string log = first / "Log/";
    std::filesystem::create_directories(log);
    velmor::LogFolder() = log;

    // Entries as a package from elsewhere carries them: the alerts, then the installation's files
    // under the ids of user files.
    const std::vector<std::pair<uint32_t, std::string>> entries = {
        {1, "User/Alert.xml"}, {1, "Sys/UpdateKey.pub"}, {2, "Sys/Cipher.key"},
        {3, "Pendrol.exe"},    {1, "Sys/Net.xml"},       {9, "User/Pages/../../Sys/Net.xml"}};
    std::string body, file;
    const auto u32 = [](std::string& to, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            to += static_cast<char>(v >> (8 * i));
    };
    u32(body, static_cast<uint32_t>(entries.size()));
    for (const auto& [id, name] : entries) {
        const std::string data = name == "User/Alert.xml" ? "<Alert cloud/>" : "crafted";
        u32(body, id);
        body += static_cast<char>(name.size()) + name;
        u32(body, static_cast<uint32_t>(data.size()));
        body += data;
    }
    // The header: version 1, date and time, the body's CRC-64 and length.
    const uint64_t crc = qen::crc64(0, body.data(), body.size());
    file = std::string("\x01\x00", 2);
    for (const uint32_t v : {20240314u, 90000u, static_cast<uint32_t>(crc), static_cast<uint32_t>(crc >> 32),
                             static_cast<uint32_t>(body.size())})
        u32(file, v);
    file += body;
    qen::binbuffer bytes(static_cast<uint32_t>(file.size()));
    std::memcpy(bytes.data(), file.data(), file.size());
    ASSERT_TRUE(NetApi::RequestUploadUserFile(CUploadCloudDlg::RemoteFileName(), bytes));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(server_file()); }));
    later(std::chrono::minutes(1));

    EXPECT_EQ(run(CUploadCloudDlg::Sync), IDOK);
    velmor::LogFolder().clear();
    for (const auto& [name, text] : installation)
        EXPECT_EQ(read(first / name), text) << name;
    EXPECT_EQ(read(first / "User/Alert.xml"), "<Alert cloud/>");
    ASSERT_EQ(boxes.size(), 2u) << "the question, then what was passed over";
    const std::string logged = read(first / "Log/velmor.log");
    for (size_t i = 1; i < entries.size(); ++i) {
        const std::wstring name = qen::text::utf8_to_wide(entries[i].second);
        EXPECT_NE(boxes[1].find(name), std::wstring::npos) << entries[i].second;
        EXPECT_NE(logged.find("\"" + entries[i].second + "\""), std::string::npos) << entries[i].second;
    }
    EXPECT_EQ(boxes[1].find(L"User/Alert.xml"), std::wstring::npos);
}

}  // namespace
