/*
 * Packs, uploads, fetches and restores the user's files, with the mode fixed at construction
 * deciding which path OnInitDialog starts. Upload and sync only send a request there; the answer
 * arrives later as an event, which WindowProc passes through OnReceiveEvent to OnUploaded or
 * OnDownloaded. Restoring needs no server and is finished before OnInitDialog returns. The paths
 * share the local package file, which is rewritten on each build for the server and each apply,
 * and m_receiver, which must be taken off the event manager before the window and the object go.
 */
#include "app/account/cloud_upload_dlg.h"

#include "app/account/cloud_restore_dlg.h"
#include "app/charts/draw_manager.h"
#include "app/config/config.h"
#include "app/shell/program_log.h"
#include "app/shell/shell_messages.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "base/crc.h"
#include "base/strutil.h"
#include "dmc/NetApi.h"
#include "dmc/dmc_events.h"
#include "platform/winui/resource.h"

#include <boost/serialization/singleton.hpp>
#include <sha1.h>

#include <filesystem>
#include <mutex>

namespace {

constexpr uint16_t kUserFileKind = 3;
// The server's answers to a download of a user file.
constexpr uint8_t kContentFollows = 0;
constexpr uint8_t kCopyCurrent = 1;
constexpr uint8_t kNoSuchFile = 17;
constexpr const wchar_t* kNoPackage = L"云端没有用户自定义数据，不需要同步。";

template <class T>
T& Single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

void RegisterUploadTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CUploadCloudDlg::kTemplate;
        t.caption = L"云同步";
        t.cx = 220;
        t.cy = 60;
        t.items = {
            dlg::LText(L"正在上传用户自定义数据，请耐心等待。", CUploadCloudDlg::kStatus, 8, 10, 204, 20),
            dlg::PushButton(L"取消", IDCANCEL, 162, 40, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

std::string UserFile(const std::string& name) { return XPath::CombinePath(XPath::GetUserPath(), name); }

}  // namespace

CUploadCloudDlg::CUploadCloudDlg(int mode, CWnd* parent) : CDialog(kTemplate, parent), m_mode(mode), m_receiver(this)
{
    RegisterUploadTemplate();
}

// OnDestroy has normally done this already; the repeat covers a dialog that goes without its
// window having been destroyed, since the event manager was given a pointer to a member of this
// object.
CUploadCloudDlg::~CUploadCloudDlg() { StopReceiving(); }

// The 20 digest bytes give 40 hex digits, so the name has 44 characters with its extension.
// OnDownloaded computes it again to match an answer to the user, so both sides must keep using
// this one function.
std::string CUploadCloudDlg::RemoteFileName()
{
    const std::string& user = Single<CConfig>().GetUserInfo().GetUserName();
    SHA1_CTX ctx;
    SHA1Init(&ctx);
    SHA1Update(&ctx, reinterpret_cast<const uint8_t*>(user.data()), user.size());
    uint8_t digest[20];
    SHA1Final(digest, &ctx);
    // The server keeps each user's files apart, under plain names.
    return qen::str::str2hex16(digest, 20) + ".ucf";
}

std::string CUploadCloudDlg::LocalPackagePath() { return UserFile("CouldFile.ucf"); }

// Appends to the names and does not clear them first, so callers pass an empty vector.
bool CUploadCloudDlg::GetPageNames(std::vector<std::string>& names) const
{
    if (!m_pageFrame)
        return false;
    std::vector<CString> pages;
    m_pageFrame->GetUserPageNames(pages);
    for (const CString& p : pages)
        names.push_back(XStr::UNC2ASC(p));
    return true;
}

// The text is kept even when there is no window, so that GetStatusText can still give it.
void CUploadCloudDlg::SetStatus(const std::wstring& text)
{
    m_status = text;
    if (GetSafeHwnd())
        SetDlgItemText(kStatus, text.c_str());
}

// The receiver is unregistered first, so that nothing new is delivered while its subscriptions and
// queue are cleared. Running it twice is expected: once from OnDestroy, once from the destructor.
void CUploadCloudDlg::StopReceiving()
{
    Single<CEventMan>().RemoveReceiver(&m_receiver);
    m_receiver.ClearSubscriptions();
    m_receiver.ClearQueue();
}

BOOL CUploadCloudDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The subscriptions and the registration come before any request goes out; otherwise a quick
    // answer could be missed.
    m_receiver.Subscribe(108);
    m_receiver.Subscribe(109);
    Single<CEventMan>().AddReceiver(&m_receiver);
    // What is packed must be what the user sees.
    Single<XDrawManager>().Save();
    Single<CSymbolManager>().Save();
    switch (m_mode) {
    case Upload:
        SetWindowText(L"云存储");
        StartUpload();
        break;
    case Sync:
        SetWindowText(L"云同步");
        // The snapshot is taken before the request, because an accepted answer overwrites the very
        // files it preserves.
        SnapshotLocal();
        RequestDownload();
        break;
    default:
        SetWindowText(L"云同步还原");
        // The chooser runs inside this call. OK is returned only when a package was applied; a
        // cancelled choice and an unreadable snapshot both end with Cancel.
        if (RestoreFromBackup()) {
            MessageBox((L"本地用户自定义数据已成功恢复。" + SkippedNote(m_skipped)).c_str(), L"云同步", MB_OK);
            EndDialog(IDOK);
        } else {
            EndDialog(IDCANCEL);
        }
        break;
    }
    return TRUE;
}

void CUploadCloudDlg::StartUpload()
{
    SetStatus(L"正在上传用户自定义数据，请耐心等待...");
    CCloudPackage package;
    std::vector<std::string> pages;
    GetPageNames(pages);
    package.SetPageNames(pages);
    package.Build();
    package.SaveToFile(LocalPackagePath());
    qen::binbuffer bytes;
    package.Serialise(bytes);
    // The connection is checked only now, so the local package file is brought up to date even
    // when offline.
    if (!NetApi::IsConnected()) {
        SetStatus(L"脱机状态不能进行云存储，请连接网络后再试。");
        return;
    }
    // A true result means only that the request went out. The status keeps saying "uploading"
    // until event 108 brings the server's verdict.
    if (!NetApi::RequestUploadUserFile(RemoteFileName(), bytes))
        SetStatus(L"云存储失败，请检查网络连接后再试。");
}

void CUploadCloudDlg::SnapshotLocal()
{
    const std::string folder = CCloudRestoreDlg::SnapshotFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    CCloudPackage package;
    std::vector<std::string> pages;
    if (GetPageNames(pages))
        package.SetPageNames(pages);
    package.Build();
    // The file is named after the package's own time stamp: 5 March 2024, 14:07:09 gives
    // "2024-03-05 140709.ucf". With the fixed widths, the sorted list of the chooser is in order
    // of time, and the time has no colons because Windows file names cannot hold them.
    const qen::xdatetime& t = package.GetTime();
    package.SaveToFile(XPath::CombinePath(
        folder, qen::str::format("%04d-%02d-%02d %02d%02d%02d.ucf", t.get_year(), t.get_month(), t.get_day(),
                                 t.get_hour(), t.get_minute(), t.get_second())));
}

void CUploadCloudDlg::RequestDownload()
{
    SetStatus(L"正在同步用户自定义数据，请耐心等待...");
    CCloudPackage package;
    package.Build();
    package.SaveToFile(LocalPackagePath());
    qen::binbuffer bytes;
    package.Serialise(bytes);
    // Size and CRC describe the whole serialised file, header included, unlike GetCrc, which
    // covers the body alone.
    if (!NetApi::RequestDownloadUserFile(RemoteFileName(), bytes.size(), qen::crc64(0, bytes.data(), bytes.size())))
        SetStatus(L"云同步失败，请检查网络连接后再试。");
}

bool CUploadCloudDlg::RestoreFromBackup()
{
    CCloudRestoreDlg chooser(this);
    if (chooser.DoModal() != IDOK || chooser.GetChosenName().empty())
        return false;
    CCloudPackage package;
    const std::string path =
        XPath::CombinePath(CCloudRestoreDlg::SnapshotFolder(), XStr::UNC2ASC(chooser.GetChosenName().c_str()));
    // The package is checked as a whole before the first file is written, so a damaged snapshot
    // changes nothing.
    if (!package.LoadFromFile(path))
        return false;
    m_skipped = ApplyPackage(package);
    return true;
}

// The order matters: the diary folder must exist before the diary files are written into it, and
// the package is saved as the local one only after its files are restored. Skipped entries do not
// stop the others; they are logged and returned for the message to the user.
std::vector<std::string> CUploadCloudDlg::ApplyPackage(const CCloudPackage& package)
{
    std::error_code ec;
    std::filesystem::create_directories(UserFile("DIARY"), ec);
    const std::vector<std::string> skipped = package.RestoreAll();
    for (const std::string& name : skipped)
        velmor::WriteProgramLog("cloud package: \"" + name + "\" is no user file of its entry; not restored");
    package.SaveToFile(LocalPackagePath());
    return skipped;
}

// Each part starts with a line break, so the note can be appended directly to a finished sentence.
std::wstring CUploadCloudDlg::SkippedNote(const std::vector<std::string>& skipped)
{
    if (skipped.empty())
        return {};
    std::wstring note = L"\r\n以下条目不是用户自定义数据，未恢复：";
    for (const std::string& name : skipped)
        note += L"\r\n" + std::wstring(XStr::ASC2UNC(name).GetString());
    return note;
}

// Takes one event for each message. The shared pointer holds the event until the handler returns,
// so the content passed by reference stays valid even while OnDownloaded waits in a message box.
// The kind must be tested before the cast, which checks nothing itself.
void CUploadCloudDlg::OnReceiveEvent()
{
    std::shared_ptr<qen::evt::evtbase> evt;
    if (!m_receiver.PopEvent(evt) || !evt)
        return;
    if (evt->kind() == 108) {
        const auto& e = static_cast<const dm_evt_upload_file_recovery&>(*evt);
        OnUploaded(e.file_kind, e.result);
    } else if (evt->kind() == 109) {
        const auto& e = static_cast<const dm_evt_download_file_recovery&>(*evt);
        OnDownloaded(e.file_kind, e.file_name, e.result, e.content);
    }
}

void CUploadCloudDlg::OnUploaded(uint16_t file_kind, uint8_t result)
{
    if (file_kind != kUserFileKind || m_mode != Upload)
        return;
    // A refused upload is no success.
    if (result != 0) {
        SetStatus(L"云存储失败，请检查网络连接后再试。");
        return;
    }
    CConfig& config = Single<CConfig>();
    const std::string server = config.GetNetConfig().GetServerName(config.GetUserInfo().GetServerIndex());
    SetStatus(L"用户自定义数据已经成功上传到云端 [ " + std::wstring(XStr::ASC2UNC(server).GetString()) + L" ]");
    // Only the caption changes: the button still ends the window with IDCANCEL, which is right
    // because no local file was replaced.
    SetDlgItemText(IDCANCEL, L"确定");
}

// Answers for another file kind, mode or user name are ignored. The rest passes from the cheap
// checks to the costly ones: result code, package, comparison with the local copy, the user's
// consent, and only then the writing.
void CUploadCloudDlg::OnDownloaded(uint16_t file_kind, const std::string& name, uint8_t result,
                                   const qen::binbuffer& body)
{
    if (file_kind != kUserFileKind || m_mode != Sync || name != RemoteFileName())
        return;
    SetStatus(L"用户自定义数据下载成功。");
    if (result == kCopyCurrent) {
        SetStatus(L"本地用户自定义数据已经是最新的了，不需要同步数据。");
        return;
    }
    if (result == kNoSuchFile) {
        SetStatus(kNoPackage);
        return;
    }
    if (result != kContentFollows) {
        SetStatus(L"用户自定义数据同步失败。");
        return;
    }
    // A copy without crc or time holds no package; a damaged one is never applied. Either way
    // the window stays with its text and ends with Cancel: the local data stay as they are.
    CCloudPackage cloud;
    // The outcome is held back for a moment, because a copy without CRC or time gets the "nothing
    // in the cloud" text even if loading it failed.
    const bool whole = cloud.LoadFromBuffer(body);
    if (cloud.GetCrc() == 0 || cloud.GetTime().isempty()) {
        SetStatus(kNoPackage);
        return;
    }
    if (!whole) {
        SetStatus(L"用户自定义数据同步失败。");
        return;
    }
    CCloudPackage local;
    local.LoadFromFile(LocalPackagePath());
    // The CRCs of the bodies are compared, not whole files: the header holds the build time, so
    // two packages of the same user files would differ as files.
    if (cloud.GetCrc() == local.GetCrc()) {
        SetStatus(L"本地用户自定义数据已经是最新的了，不需要同步数据。");
        return;
    }
    const qen::xdatetime& t = cloud.GetTime();
    const std::string question =
        qen::str::format("%04d-%02d-%02d %02d:%02d:%02d", t.get_year(), t.get_month(), t.get_day(), t.get_hour(),
                         t.get_minute(), t.get_second());
    const std::wstring text = L"云端文件时间" + std::wstring(XStr::ASC2UNC(question).GetString()) + L"，是否同步？";
    if (MessageBox(text.c_str(), L"云同步", MB_OKCANCEL) != IDOK) {
        EndDialog(IDCANCEL);
        return;
    }
    // The previous package is set aside before ApplyPackage replaces it. A time of 90709 is
    // padded, as in "CouldFile_20240305_090709.bin". The copy lies in the user directory with
    // another extension, so the restore chooser does not list it.
    if (local.GetCrc() != 0 && !local.GetTime().isempty()) {
        const qen::xdatetime& lt = local.GetTime();
        local.SaveToFile(UserFile(qen::str::format("CouldFile_%08u_%06u.bin", lt.get_date().get_date(),
                                                   lt.get_time().get_time())));
    }
    m_skipped = ApplyPackage(cloud);
    // A message appears only when something was passed over; a complete sync closes without one.
    if (!m_skipped.empty())
        MessageBox((L"用户自定义数据已同步。" + SkippedNote(m_skipped)).c_str(), L"云同步", MB_OK);
    EndDialog(IDOK);
}

LRESULT CUploadCloudDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_RECEIVE_EVENT) {
        OnReceiveEvent();
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}

void CUploadCloudDlg::OnDestroy()
{
    StopReceiving();
    CDialog::OnDestroy();
}
