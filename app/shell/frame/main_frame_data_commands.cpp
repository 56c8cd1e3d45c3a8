/*
 * Runs the main frame's commands for download, version, speed, export, import, update and
 * composites. RunDataCommand picks the window by command id and answers whether the id was one of
 * its own. The modal dialogs live on the stack for a single run, while the download window is
 * modeless and sits in a static pointer so that it outlives the command. IsDownloadRunning and
 * CloseDownloadWindow act on that same pointer.
 */
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/main_frame_data_commands.h"

#include "app/account/download_dlg.h"
#include "app/account/export_dlg.h"
#include "app/account/import_dlg.h"
#include "app/account/net_dialogs.h"
#include "app/blocks/combo_dialogs/combo_manage_dlg.h"
#include "app/blocks/combo_dialogs/combo_refresh_run.h"
#include "app/config/config.h"
#include "app/shell/frame/install_files.h"
#include "app/shell/shell_messages.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/BlockApi.h"
#include "platform/winui/resource.h"
#include "platform/winui/system.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

template <class T>
T& single()
{
    return boost::serialization::singleton<T>::get_mutable_instance();
}

// The after-hours download window of the main frame: made on first use, then kept.
std::unique_ptr<CDownloadDlg>& DownloadWindow()
{
    // Being set is not enough for the pointer to be usable: the object can remain after its window
    // is destroyed, so the callers test GetSafeHwnd() as well.
    static std::unique_ptr<CDownloadDlg> window;
    return window;
}

// The version window: product name and version from the installation's Tip.ini.
class CAboutVersionDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 176;
    enum : int { kName = 1106, kVersion = 1108 };

    explicit CAboutVersionDlg(CWnd* parent) : CDialog(kTemplate, parent)
    {
        // The base constructor receives just the template's id; the template itself is registered
        // here, once per process, ahead of the DoModal that needs it.
        static std::once_flag once;
        std::call_once(once, [] {
            DialogTemplate t;
            t.id = kTemplate;
            t.caption = L"版本说明";
            t.cx = 200;
            t.cy = 70;
            t.items = {
                dlg::LText(L"产品名称:", -1, 10, 10, 44, 10), dlg::LText(L"", kName, 56, 10, 136, 10),
                dlg::LText(L"版本号:", -1, 10, 26, 44, 10),   dlg::LText(L"", kVersion, 56, 26, 136, 10),
                dlg::PushButton(L"关闭", IDCANCEL, 140, 48, 50, 14),
            };
            RegisterDialogTemplate(t);
        });
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        const std::wstring tip = qen::text::utf8_to_wide(XPath::CombinePath(XPath::GetMainPath(), "Tip.ini"));
        for (const auto& [key, id] : {std::pair<const wchar_t*, int>{L"AppName", kName}, {L"Version", kVersion}}) {
            // Zeroed for each key. A missing file or key gives the empty default, so the field
            // stays blank, and a value is cut at 259 characters to leave room for the terminator.
            wchar_t value[260] = {};
            ::GetPrivateProfileString(L"About", key, L"", value, 260, tip.c_str());
            SetDlgItemText(id, value);
        }
        return TRUE;
    }
};

}  // namespace

namespace velmor {

bool IsDownloadRunning()
{
    const auto& window = DownloadWindow();
    // Tested from left to right: with no object or no window handle the answer is false and
    // IsDownloading is not asked.
    return window && window->GetSafeHwnd() && window->IsDownloading();
}

void CloseDownloadWindow()
{
    auto& window = DownloadWindow();
    // The window is destroyed while its object is still whole, and the object is freed after that.
    // A second call finds nothing to do.
    if (window && window->GetSafeHwnd())
        window->DestroyWindow();
    window.reset();
}

}  // namespace velmor

// True means that the id belongs here, not that something happened: a frame other than the main
// one swallows 1004, 1022 and 1126 without acting. False leaves the id to the caller.
bool CMainFrame::RunDataCommand(UINT id)
{
    switch (id) {
    case 1004: {
        if (!m_isMain)
            return true;
        auto& window = DownloadWindow();
        // An object whose window is gone counts as none and is replaced. A living window is just
        // shown again, with whatever it is doing left alone.
        if (!window || !window->GetSafeHwnd()) {
            window = std::make_unique<CDownloadDlg>(this);
            if (!window->Create(CDownloadDlg::kTemplate, this)) {
                // Dropping the object after a failed creation lets the next 1004 start afresh.
                window.reset();
                return true;
            }
            window->CenterWindow(this);
        }
        window->ShowWindow(SW_SHOW);
        return true;
    }
    case 1011: {
        CAboutVersionDlg about(this);
        about.DoModal();
        return true;
    }
    case 1013: {
        CMainStationSpeed speed(this);
        speed.DoModal();
        return true;
    }
    case 1016: {
        CExportDataDlg exporter(this);
        exporter.SetLog(velmor::WriteProgramLog);
        exporter.DoModal();
        return true;
    }
    case 1017:
    case 1023: {
        CImportDataDlg importer(this);
        // Both ids share one dialog; the mode has to be set before DoModal, which returns only
        // when the dialog is closed.
        if (id == 1023)
            importer.SetLongAgoMode();
        importer.DoModal();
        return true;
    }
    case 1022:
        if (m_isMain)
            OnCheckUpdate();
        return true;
    case 1125: {
        CComboSymbolManageDlg composites(this);
        composites.DoModal();
        return true;
    }
    case 1126:
        if (m_isMain)
            OnRefreshComposites();
        return true;
    default: return false;
    }
}

void CMainFrame::OnCheckUpdate()
{
    CVersionConfig& version = single<CConfig>().GetVersionConfig();
    // An empty local version counts as current. The two versions are compared for equality, not
    // for order.
    if (version.LocalVer.empty() || version.LocalVer == version.LastVer) {
        MessageBox(L"已经是最新版本，不需要更新！");
        return;
    }
    if (MessageBox(L"发现新版本，是否更新？", L"自动升级", MB_OKCANCEL) != IDOK)
        return;
    const std::string updater = XPath::CombinePath(XPath::GetMainPath(), "Pendrol.exe");
    ::ShellExecute(m_hWnd, L"open", qen::text::gbk_to_wide(updater).c_str(), L"", nullptr, SW_SHOWNORMAL);
    // The program ends with its usual saving, without asking.
    m_confirmExit = false;
    // SendMessage runs the close handling before it returns, so the flag above must be cleared
    // first. The frame may be gone afterwards, which is why nothing follows.
    SendMessage(WM_CLOSE);
}

void CMainFrame::OnRefreshComposites()
{
    RunComboRefresh(this);
}
