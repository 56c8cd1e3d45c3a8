// The frame's cloud commands: upload the user files, sync them from the cloud, and restore a
// local snapshot. A sync or restore that replaced the local files ends the program without
// saving, so that the next start reads what was written.
#include "app/account/cloud_upload_dlg.h"
#include "app/shell/frame/main_frame.h"
#include "dmc/NetApi.h"
#include "platform/winui/dialog.h"

namespace {

constexpr UINT kUpload = 1010, kSync = 1015, kRestore = 1025;

}  // namespace

bool CMainFrame::RunCloudCommand(UINT id)
{
    if (id != kUpload && id != kSync && id != kRestore)
        return false;
    // The commands of the main frame only.
    if (!m_isMain)
        return true;
    if (id == kUpload) {
        CUploadCloudDlg dialog(CUploadCloudDlg::Upload, this);
        dialog.SetPageFrame(m_pageFrame.get());
        dialog.DoModal();
        return true;
    }
    if (id == kSync) {
        if (!NetApi::IsConnected()) {
            MessageBox(L"脱机状态不能进行云同步，请连接网络后再试。");
            return true;
        }
        if (MessageBox(L"云同步完成后，会自动退出系统，继续此操作吗？", L"云同步", MB_OKCANCEL) != IDOK)
            return true;
    } else if (MessageBox(L"云同步还原后，会自动退出系统，继续此操作吗？", L"云同步", MB_OKCANCEL) != IDOK) {
        return true;
    }
    CUploadCloudDlg dialog(id == kSync ? CUploadCloudDlg::Sync : CUploadCloudDlg::Restore, this);
    if (dialog.DoModal() == IDOK) {
        m_skipSave = true;
        PostMessage(WM_CLOSE);
    }
    return true;
}
