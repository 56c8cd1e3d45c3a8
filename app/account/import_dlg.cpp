/*
 * Lets the user choose a folder and drives the import pass from the UI thread. Start checks the
 * folder, hands it to the processor, starts the worker and sets a timer; each tick looks at the
 * pass's messages, and the end of the pass leads to Stop, as do the button and the closing of the
 * window. The running flag belongs to the window and stays set until Stop, even when the worker
 * has already finished.
 */
#include "app/account/import_dlg.h"

#include "app/account/download_dialog_parts.h"
#include "app/config/config.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/resource.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <mutex>

namespace {

constexpr UINT_PTR kPoll = 1;

void RegisterImportTemplate()
{
    // The constructor runs for each window, but the template needs to be registered only once per
    // process.
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CImportDataDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"数据导入";
        t.cx = 300;
        t.cy = 84;
        t.items = {
            dlg::LText(L"数据目录:", -1, 8, 10, 40, 10),
            dlg::EditText(D::kFolder, 50, 8, 190, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::PushButton(L"浏览", D::kBrowse, 246, 7, 46, 14),
            dlg::LText(L"", D::kStatus, 8, 28, 284, 10),
            dlg::Control(L"", D::kProgress, PROGRESS_CLASS, WS_BORDER, 8, 42, 284, 10),
            dlg::PushButton(L"百度云", D::kCloudPage, 8, 62, 54, 14),
            dlg::DefPushButton(L"导入", D::kStartStop, 180, 62, 54, 14),
            dlg::PushButton(L"关闭", IDCANCEL, 238, 62, 54, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CImportDataDlg::CImportDataDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterImportTemplate();
    MapCommand(kStartStop, &CImportDataDlg::OnStartStop);
    MapCommand(kBrowse, &CImportDataDlg::OnBrowse);
    MapCommand(kCloudPage, &CImportDataDlg::OnCloudPage);
}

CImportDataDlg::~CImportDataDlg() { m_processor.Stop(); }

// Decides both whether the button is shown and what it opens, so the two cannot disagree within
// one mode.
std::string CImportDataDlg::CloudPage() const
{
    const CNetConfig& net = boost::serialization::singleton<CConfig>::get_mutable_instance().GetNetConfig();
    return m_processor.IsLongAgoMode() ? net.GetLongAgoYunUrl() : net.GetBaiduYunUrl();
}

BOOL CImportDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The usual export folder is offered only when it exists; otherwise the box stays blank and
    // Start asks for a folder.
    const std::string folder = XPath::CombinePath(XPath::GetUserPath(), "Export");
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        SetDlgItemText(kFolder, qen::text::gbk_to_wide(folder).c_str());
    // The mode is read once for the title and the button, so it has to be set before the window
    // opens.
    if (m_processor.IsLongAgoMode())
        SetWindowText(L"导入0508历史数据");
    if (CloudPage().empty())
        GetDlgItem(kCloudPage)->ShowWindow(SW_HIDE);
    return TRUE;
}

void CImportDataDlg::OnCloudPage()
{
    const std::string url = CloudPage();
    if (!url.empty())
        ::ShellExecute(m_hWnd, L"open", qen::text::gbk_to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CImportDataDlg::OnBrowse()
{
    std::wstring folder;
    if (PickFolder(this, L"请选择数据导入目录：", folder))
        SetDlgItemText(kFolder, folder.c_str());
}

void CImportDataDlg::OnStartStop()
{
    if (m_running)
        Stop();
    else
        Start();
}

void CImportDataDlg::Start()
{
    CString folder;
    GetDlgItemText(kFolder, folder);
    if (folder.IsEmpty()) {
        MessageBox(L"请选择数据导入目录！");
        return;
    }
    const std::string path = qen::text::wide_to_gbk(folder.GetString());
    // Counts by the same rule as the pass, which adds one for each file, even a skipped one. A
    // folder with 12 files and 3 sub-folders gives a bar range of 12.
    const int files = IMP_Processor::CountFiles(path);
    if (files == 0) {
        MessageBox(L"数据导入目录为空");
        return;
    }
    SetDlgItemText(kStatus, L"开始导入");
    PostInfoText(this, std::wstring(L"开始导入"));
    SetDlgItemText(kStartStop, L"停止");
    auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(kProgress));
    bar->SetRange32(0, files);
    bar->SetPos(0);
    // The worker reads the folder without a lock, so it must be set before the start.
    m_processor.SetFolder(path);
    m_running = true;
    m_processor.Start();
    SetTimer(kPoll, 1);
}

void CImportDataDlg::Stop()
{
    SetDlgItemText(kStartStop, L"导入");
    // Waits for the file in hand, so the window does not respond until that file is merged.
    m_processor.Stop();
    KillTimer(kPoll);
    m_running = false;
}

void CImportDataDlg::OnTimer(UINT_PTR id)
{
    if (id != kPoll) {
        CDialog::OnTimer(id);
        return;
    }
    // The text is the one that a complete pass pushes last. A pass that was stopped never pushes
    // it, and then the button's own call to Stop has done the clean-up.
    if (ShowPassMessage(this, m_processor, ToGbk("导入完毕")))
        Stop();
}

void CImportDataDlg::OnDestroy()
{
    // The pass and the timer end while the window and its controls still exist, since Stop sets
    // the button's text.
    if (m_running)
        Stop();
    CDialog::OnDestroy();
}
