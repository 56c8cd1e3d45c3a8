/*
 * Lists the snapshots of the user data and hands the picked file name to the caller, who loads it.
 * The list is filled once, when the window opens; OK copies the selected line into m_chosen before
 * it closes the window, and Cancel leaves m_chosen empty.
 */
#include "app/account/cloud_restore_dlg.h"

#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/winui/stdctrls.h"

#include <filesystem>
#include <mutex>

namespace {

void RegisterRestoreTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CCloudRestoreDlg::kTemplate;
        t.caption = L"选择需要恢复的备份";
        t.cx = 200;
        t.cy = 150;
        t.items = {
            dlg::ListBox(CCloudRestoreDlg::kList, 6, 6, 188, 118, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 84, 130, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 144, 130, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CCloudRestoreDlg::CCloudRestoreDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterRestoreTemplate(); }

std::string CCloudRestoreDlg::SnapshotFolder() { return XPath::CombinePath(XPath::GetUserPath(), "CloudBackup"); }

BOOL CCloudRestoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillList();
    return TRUE;
}

// A missing snapshot folder is no error: the list stays empty and only Cancel ends the window.
void CCloudRestoreDlg::FillList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    std::error_code ec;
    if (!list || !std::filesystem::is_directory(SnapshotFolder(), ec))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(SnapshotFolder(), ec)) {
        // The comparison is case-sensitive, so "a.UCF" is left out, as is a folder named like a
        // snapshot.
        if (entry.is_directory(ec) || entry.path().extension() != ".ucf")
            continue;
        list->AddString(XStr::ASC2UNC(entry.path().filename().string()));
    }
}

void CCloudRestoreDlg::OnOK()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    const int line = list ? list->GetCurSel() : LB_ERR;
    // Without a selected line OK is ignored and the window stays open.
    if (line == LB_ERR)
        return;
    CString text;
    list->GetText(line, text);
    m_chosen = text.GetString();
    CDialog::OnOK();
}
